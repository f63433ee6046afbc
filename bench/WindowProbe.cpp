// One window case, in a process of its own, started by quillfen_window_bench: the program's
// windows, or the bare Qt peer each is measured against. It prints what it measured as
// "name=nanoseconds" words on one line and ends at once, writing no settings.
//
//   quillfen_window_probe startup ROWS        the program's start, to its window usable with
//                                             ROWS replays in the file list
//   quillfen_window_probe bare-startup        a bare Qt window of the same size
//   quillfen_window_probe idle ROWS           the program's resident memory a second after
//                                             its window is usable, the event loop idle
//   quillfen_window_probe bare-idle           the same of the bare Qt window
//   quillfen_window_probe label-idle          the same of the bare window with one label
//   quillfen_window_probe widgets-idle        the same of a plain Qt window with the main
//                                             window's kinds of widgets
//   quillfen_window_probe keys N ROWS         N arrow keys in the program's file list of ROWS
//   quillfen_window_probe listwidget-keys N   N arrow keys in a QListWidget of as many rows
//   quillfen_window_probe chooser ROWS        opening the program's folder chooser, half a
//                                             second after the main window is usable
//   quillfen_window_probe dialog              opening a bare QDialog of the same size, as
//                                             long after its main window shows
//   quillfen_window_probe enter NAME ROWS     double-click into subfolder NAME of ROWS replays
//                                             from a folder without replays
//   quillfen_window_probe fsmodel-enter NAME ROWS   the same in a QFileSystemModel view of
//                                             the ROWS files (its name filters would take
//                                             seconds over 100,000 names)
//
// "shown" is the time from the process's start (the driver's clock, passed in
// QUILLFEN_PROBE_START) to the main window being exposed, "usable" to its lists holding their
// rows with the event loop answering, and "freeze" the longest the event loop did not answer
// from its first turn on or, for "enter", from the double click to the rows shown. The idle
// cases print bytes instead: "rss" (every page the process has in memory), "pss" (its shared
// pages divided among the processes that map them) and "anon" (its heap and stacks).

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Toolkit.h"
#include "platform/controls/qt/QtToolkit.h"
#include "platform/system/Collation.h"
#include "platform/system/Host.h"

namespace {

using Clock = std::chrono::steady_clock;

long long now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// The driver's steady clock when it started this process; the same clock as ours.
long long processStart() {
    const char* start = std::getenv("QUILLFEN_PROBE_START");
    return start != nullptr ? std::atoll(start) : now();
}

[[noreturn]] void report(const std::string& words) {
    std::printf("%s\n", words.c_str());
    std::fflush(stdout);
    std::_Exit(0);
}

std::string word(const char* name, long long nanoseconds) {
    return std::string(name) + "=" + std::to_string(nanoseconds) + " ";
}

bool exposed(QWidget* window) {
    return window != nullptr && window->windowHandle() != nullptr &&
           window->windowHandle()->isExposed();
}

// Ticks every millisecond on the event loop and keeps the longest gap between two ticks
// since the last reset: how long the window could not answer.
class Heartbeat {
public:
    Heartbeat() {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }

    void reset() {
        last_ = now();
        longest_ = 0;
    }
    long long longestGap() const { return std::max(longest_, now() - last_); }
    void stop() { timer_.stop(); }
    // Called on every tick, after the gap is taken.
    std::function<void()> onTick;

private:
    void tick() {
        const long long at = now();
        longest_ = std::max(longest_, at - last_);
        last_ = at;
        if (onTick) onTick();
    }

    QTimer timer_;
    long long last_ = now();
    long long longest_ = 0;
};

int rowsOf(QWidget* window, const char* listName) {
    auto* list = window->findChild<QListView*>(listName);
    return list != nullptr ? list->model()->rowCount() : -1;
}

// The program's windows as main() makes them; `whenUsable` runs once the main window shows,
// its activation has run, its file list shows `rows` rows and the event loop answers. The
// heartbeat has counted from the event loop's first turn.
[[noreturn]] void runProgram(int rows,
                             const std::function<void(long long shown, Heartbeat&)>& whenUsable) {
    const sys::CollationWarmUp collation;
    const sys::HostWarmUp host;
    const ToolkitSession session;
    Application->Initialize();
    Application->SetTitle("Quillfen");
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Heartbeat heartbeat;
    bool looping = false;
    long long shown = 0;
    bool usable = false;
    heartbeat.onTick = [&] {
        if (!looping) {
            looping = true;
            heartbeat.reset();
        }
        QWidget* window = formWidget(*Form1);
        if (usable || !exposed(window)) return;
        if (shown == 0) {
            shown = now();
            return;
        }
        // The destination field is empty until the activation load has run.
        if (Form1->Edit1->Text().empty() || rowsOf(window, "DirectoryListBox1") <= 0 ||
            rowsOf(window, "FileListBox1") != rows)
            return;
        usable = true;
        whenUsable(shown, heartbeat);
    };
    Application->Run();
    std::_Exit(1);
}

// The freeze is the longest the event loop did not answer from its first turn until a little
// after the window was usable, which shows a load that comes late.
[[noreturn]] void startup(int rows) {
    const long long start = processStart();
    runProgram(rows, [start](long long shown, Heartbeat& heartbeat) {
        const long long usable = now();
        QTimer::singleShot(20, [start, shown, usable, &heartbeat] {
            report(word("shown", shown - start) + word("usable", usable - start) +
                   word("freeze", heartbeat.longestGap()));
        });
    });
}

// A bare Qt application with one window of the main window's size: what each peer starts from.
struct BarePeer {
    int argc = 1;
    char name[5] = "bare";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    QWidget window;

    BarePeer() { window.resize(400, 216); }
};

// The bare window shown, with what `fill` puts in it; `whenUsable` runs on the event loop's
// first turn after it is exposed.
[[noreturn]] void runBare(const std::function<void(long long shown, Heartbeat&)>& whenUsable,
                          const std::function<void(QWidget&)>& fill = {}) {
    BarePeer peer;
    QWidget& window = peer.window;
    window.setWindowTitle("bare");
    if (fill) fill(window);
    window.show();
    Heartbeat heartbeat;
    long long shown = 0;
    bool usable = false;
    heartbeat.onTick = [&] {
        if (usable || !exposed(&window)) return;
        if (shown == 0) {
            shown = now();
            return;
        }
        usable = true;
        whenUsable(shown, heartbeat);
    };
    peer.app.exec();
    std::_Exit(1);
}

[[noreturn]] void bareStartup() {
    const long long start = processStart();
    runBare([start](long long shown, Heartbeat&) {
        report(word("shown", shown - start) + word("usable", now() - start) + word("freeze", 0));
    });
}

// How long a window that is usable stays untouched before its memory is read.
constexpr int idleMs = 1000;

// The Rss, Pss and Anonymous lines of /proc/self/smaps_rollup, as words in bytes. The file is
// read before anything is allocated for the words.
std::string residentMemory() {
    char text[4096];
    ssize_t size = -1;
    if (const int file = ::open("/proc/self/smaps_rollup", O_RDONLY | O_CLOEXEC); file >= 0) {
        size = ::read(file, text, sizeof text - 1);
        ::close(file);
    }
    if (size <= 0) return "error=no-smaps_rollup";
    text[size] = '\0';
    std::string words;
    for (const auto& [line, name] : {std::pair{"\nRss:", "rss"}, std::pair{"\nPss:", "pss"},
                                     std::pair{"\nAnonymous:", "anon"}}) {
        const char* at = std::strstr(text, line);
        if (at == nullptr) return std::string("error=no-") + name;
        words += word(name, std::atoll(at + std::strlen(line)) * 1024);
    }
    return words;
}

// Once usable, the heartbeat stops, so that nothing of the probe's is pending while it waits.
void reportIdleMemory(long long, Heartbeat& heartbeat) {
    heartbeat.stop();
    QTimer::singleShot(idleMs, [] { report(residentMemory()); });
}

[[noreturn]] void idle(int rows) { runProgram(rows, reportIdleMemory); }

[[noreturn]] void bareIdle() { runBare(reportIdleMemory); }

// What any window that shows text loads beside the bare window: a font's faces, FreeType and
// HarfBuzz.
[[noreturn]] void labelIdle() {
    runBare(reportIdleMemory, [](QWidget& window) {
        (new QLabel("Файлы которые копировать:", &window))->move(8, 8);
    });
}

// A plain Qt window with the kinds and number of widgets the main window shows, the lists
// filled from the folder with QDir: what the program's window costs without the program.
[[noreturn]] void widgetsIdle() {
    runBare(reportIdleMemory, [](QWidget& window) {
        auto* grid = new QGridLayout(&window);
        const auto add = [grid](QWidget* widget) {
            grid->addWidget(widget, grid->count() / 4, grid->count() % 4);
        };
        for (int i = 0; i < 5; ++i) {
            auto* panel = new QFrame;
            panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
            add(panel);
        }
        for (const char* text :
             {"Адрес к папке \"WarCraft III\\Replay\\\":", "Файлы которые копировать:",
              "Сайт наших", "программ:", "quillfen.example"})
            add(new QLabel(text));
        auto* title = new QLabel("Quillfen");
        title->setFont(QFont("Verdana", 12, QFont::Bold, true));
        add(title);
        add(new QLineEdit(QDir::currentPath()));
        add(new QLineEdit("*.w3g"));
        for (const char* text : {"Выбрать", "Копировать"}) {
            auto* button = new QPushButton(text);
            button->setFlat(true);
            add(button);
        }
        auto* folders = new QListWidget;
        folders->addItems(QDir().entryList(QDir::Dirs | QDir::NoDotAndDotDot));
        add(folders);
        auto* files = new QListWidget;
        files->addItems(QDir().entryList({"*.w3g"}, QDir::Files));
        add(files);
        auto* drives = new QComboBox;
        drives->addItem("c: []");
        add(drives);
    });
}

// Presses Down `count` times in `list` (focused, first row current), each key handled and
// painted before the next.
long long perKey(QAbstractItemView* list, int count) {
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    QCoreApplication::processEvents();
    const long long start = now();
    for (int key = 0; key < count; ++key) {
        QTest::keyClick(list, Qt::Key_Down);
        QCoreApplication::processEvents();
    }
    return (now() - start) / count;
}

[[noreturn]] void keys(int count, int rows) {
    runProgram(rows, [count](long long, Heartbeat&) {
        auto* list = formWidget(*Form1)->findChild<QListView*>("FileListBox1");
        report(word("per_key", perKey(list, count)));
    });
}

[[noreturn]] void listWidgetKeys(int count) {
    BarePeer peer;
    QWidget& window = peer.window;
    auto* list = new QListWidget(&window);
    list->setGeometry(140, 68, 129, 85);
    for (const QString& file : QDir::current().entryList({"*.w3g"}, QDir::Files, QDir::Name))
        list->addItem(file);
    window.show();
    Heartbeat heartbeat;
    heartbeat.onTick = [&] {
        if (exposed(&window)) report(word("per_key", perKey(list, count)));
    };
    peer.app.exec();
    std::_Exit(1);
}

// A person clicks a button half a second after the window appears at the soonest: the window
// is opened that long after it is usable.
constexpr int personsClickMs = 500;

// From the call that opens the window to the window exposed and answering.
[[noreturn]] void timeOpening(const std::function<QWidget*()>& windowOf,
                              const std::function<void()>& open) {
    Heartbeat heartbeat;
    QTimer::singleShot(personsClickMs, [&] {
        const long long start = now();
        heartbeat.onTick = [&, start] {
            if (exposed(windowOf())) report(word("open", now() - start));
        };
        open();
    });
    QEventLoop().exec();
    std::_Exit(1);
}

[[noreturn]] void chooser(int rows) {
    runProgram(rows, [](long long, Heartbeat&) {
        timeOpening([] { return formWidget(*Form2); }, [] { Form2->ShowModal(); });
    });
}

[[noreturn]] void dialog() {
    BarePeer peer;
    QWidget& window = peer.window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) report("error=not-exposed");
    QDialog box(&window);
    box.setFixedSize(201, 195);
    timeOpening([&box]() -> QWidget* { return &box; }, [&box] { box.exec(); });
}

// The longest gap from the double click on the folder's row until the file list shows
// `rows` rows.
[[noreturn]] void enter(const QString& folderName, int rows) {
    runProgram(0, [folderName, rows](long long, Heartbeat&) {
        QWidget* window = formWidget(*Form1);
        auto* folders = window->findChild<QListView*>("DirectoryListBox1");
        static Heartbeat heartbeat;
        static long long start = 0;
        // The subfolders come after the path's levels; the double click waits for its row.
        heartbeat.onTick = [window, folders, folderName, rows] {
            if (start != 0) {
                if (rowsOf(window, "FileListBox1") != rows) return;
                report(word("freeze", heartbeat.longestGap()) + word("entered", now() - start));
            }
            const QModelIndexList found = folders->model()->match(
                folders->model()->index(0, 0), Qt::DisplayRole, folderName, 1, Qt::MatchExactly);
            if (found.isEmpty()) return;
            start = now();
            heartbeat.reset();
            folders->scrollTo(found.front());
            QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {},
                               folders->visualRect(found.front()).center());
        };
    });
}

[[noreturn]] void fileSystemModelEnter(const QString& folderName, int rows) {
    BarePeer peer;
    QWidget& window = peer.window;
    auto* list = new QListView(&window);
    list->setGeometry(140, 68, 129, 85);
    auto* model = new QFileSystemModel(&window);
    model->setFilter(QDir::Files);
    list->setModel(model);
    list->setRootIndex(model->setRootPath(QDir::currentPath()));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) report("error=not-exposed");
    Heartbeat heartbeat;
    const long long start = now();
    heartbeat.reset();
    const QModelIndex folder = model->setRootPath(QDir::current().filePath(folderName));
    heartbeat.onTick = [&] {
        if (model->rowCount(folder) != rows) return;
        report(word("freeze", heartbeat.longestGap()) + word("entered", now() - start));
    };
    list->setRootIndex(folder);
    peer.app.exec();
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const auto number = [&](int at) { return argc > at ? std::atoi(argv[at]) : 0; };
    const auto text = [&](int at) { return QString::fromLocal8Bit(argc > at ? argv[at] : ""); };
    if (mode == "startup") startup(number(2));
    if (mode == "bare-startup") bareStartup();
    if (mode == "idle") idle(number(2));
    if (mode == "bare-idle") bareIdle();
    if (mode == "label-idle") labelIdle();
    if (mode == "widgets-idle") widgetsIdle();
    if (mode == "keys") keys(number(2), number(3));
    if (mode == "listwidget-keys") listWidgetKeys(number(2));
    if (mode == "chooser") chooser(number(2));
    if (mode == "dialog") dialog();
    if (mode == "enter") enter(text(2), number(3));
    if (mode == "fsmodel-enter") fileSystemModelEnter(text(2), number(3));
    std::fprintf(stderr, "unknown case \"%s\"\n", mode.c_str());
    return 2;
}
