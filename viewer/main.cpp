#include <QApplication>
#include <cstring>

#include "Main.h"
#include "Render.h"

int main(int argc, char** argv) {
    // Batch conversion: no form, no window, quick to start.
    if (argc > 1 && std::strcmp(argv[1], "--render") == 0) return RenderMain(argc, argv);

    QApplication app(argc, argv);
    TPlt form(app.arguments().mid(1));
    form.ShowOnScreen();
    return app.exec();
}
