// A file manager in miniature for window tests: a small window at the screen's top-left corner
// that starts a real drag of the files named on its command line when it is pressed. The test
// moves the pointer and the button through the X server's own input (xdotool), so the drag
// crosses to the window under test by the X drag-and-drop protocol as any other would.
//
// Prints "READY <x> <y>" (the window's centre on the screen) once it can be pressed and
// "DROPPED copy" or "DROPPED none" when the drag has ended. It keeps running after the drop,
// because the receiver asks the source for the dropped data only when it handles the drop;
// the test ends it (SIGTERM), and it ends itself after 60 s so that a failed test leaves
// nothing behind.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class DragSource : public QWidget {
 public:
  explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(120, 80);
    move(0, 0);
  }

 protected:
  void showEvent(QShowEvent*) override {
    QTimer::singleShot(0, this, [this] {
      const QPoint centre = mapToGlobal(rect().center());
      std::printf("READY %d %d\n", centre.x(), centre.y());
      std::fflush(stdout);
    });
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || dragging_) return;
    dragging_ = true;
    auto* data = new QMimeData;
    data->setUrls(urls_);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const Qt::DropAction done = drag->exec(Qt::CopyAction);
    std::printf("DROPPED %s\n", done == Qt::CopyAction ? "copy" : "none");
    std::fflush(stdout);
  }

 private:
  QList<QUrl> urls_;
  bool dragging_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QList<QUrl> urls;
  for (int i = 1; i < argc; ++i) urls.push_back(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])));
  if (urls.isEmpty()) {
    std::fprintf(stderr, "usage: korvane_drag_source FILE...\n");
    return 2;
  }
  DragSource source(urls);
  source.show();
  QTimer::singleShot(60000, &app, &QCoreApplication::quit);
  return app.exec();
}
