// Saves the four settings values into the file given, once, as the main window's close does:
// the program to watch when counting what a save asks of the system, for example
//   strace -f -e trace=fsync,fdatasync build/default/bench/quillfen_settings_save /tmp/x.ini
#include <cstdio>
#include <exception>

#include "platform/system/IniFiles.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SETTINGS-FILE\n", argv[0]);
        return 2;
    }
    try {
        TIniFile settings(argv[1]);
        settings.WriteString("Form1", "Edit1Text", "C:\\Games\\Warcraft III\\replay\\");
        settings.WriteString("Form1", "FileListBox1Directory", "C:\\Replays");
        settings.WriteString("Form1", "DirectoryListBox1Directory", "C:\\Replays");
        settings.WriteString("Form2", "DirectoryListBox1Directory", "C:\\Replays");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
