#include <QApplication>
#include <QWidget>
// Replaced by the form's start-up.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.setWindowTitle("Vellix");
  w.show();
  return app.exec();
}
