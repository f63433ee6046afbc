// A file manager's drag, for the end-to-end tests: a window that starts dragging the files
// named on its command line when the mouse is pressed in it, shown beside the pointer as a
// file manager shows them. It exits shortly after the drag ends: 0 when a window took the
// files as a copy, 1 when the drag was refused.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QUrl>

namespace {

class DragSource final : public QLabel {
public:
    explicit DragSource(QStringList files) : files_(std::move(files)) {
        setWindowTitle("Drag source");
        setText(files_.join('\n'));
        setMargin(8);
        move(16, 16);
    }

protected:
    void mousePressEvent(QMouseEvent* /*event*/) override {
        QList<QUrl> urls;
        for (const QString& file : files_) urls.append(QUrl::fromLocalFile(file));
        auto* data = new QMimeData;
        data->setUrls(urls);
        QDrag drag(this);
        drag.setMimeData(data);
        drag.setPixmap(picture());
        drag.setHotSpot({-8, -8});
        const Qt::DropAction result = drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        // The window that took the drop reads the files from here after the drop, as a file
        // manager keeps running to answer it.
        QTimer::singleShot(2000,
                           [result] { QApplication::exit(result == Qt::CopyAction ? 0 : 1); });
    }

private:
    // The files' icon and names, as a file manager draws a drag.
    QPixmap picture() const {
        QStringList names;
        for (const QString& file : files_) names.append(file.section('/', -1));
        const QString text = names.join('\n');
        const QSize textSize = fontMetrics().size(0, text);
        QPixmap pixmap(textSize.width() + 44, std::max(textSize.height(), 32) + 8);
        pixmap.fill(QColor(255, 255, 255, 220));
        QPainter painter(&pixmap);
        painter.drawPixmap(4, 4, style()->standardIcon(QStyle::SP_FileIcon).pixmap(32));
        painter.drawText(QRect(40, 4, textSize.width(), textSize.height()), text);
        return pixmap;
    }

    QStringList files_;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    DragSource source(QApplication::arguments().mid(1));
    source.show();
    return QApplication::exec();
}
