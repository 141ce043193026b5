#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Export.h"
#include "Main.h"
#include "Render.h"

namespace {

// Qt aborts when it finds no display to open a window on; say so instead.
// A platform chosen explicitly (offscreen, vnc) is left to Qt.
bool NoDisplay() {
    auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr || value[0] == '\0';
    };
    return unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
    // Batch conversion: no form, no window, quick to start.
    if (argc > 1 && std::strcmp(argv[1], "--render") == 0) return RenderMain(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--export") == 0) return ExportMain(argc, argv);
    if (NoDisplay()) {
        std::fprintf(stderr,
                     "vellix: no display (DISPLAY and WAYLAND_DISPLAY are unset); to draw a plot without one, use "
                     "vellix --render OUTPUT.png PLOTFILE\n");
        return 2;
    }

    QApplication app(argc, argv);
    TPlt form(app.arguments().mid(1));
    form.ShowOnScreen();
    return app.exec();
}
