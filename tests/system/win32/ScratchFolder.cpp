/*
 * Creates, fills, reads and marks files through the wide Win32 functions, turning each UTF-8 path
 * into UTF-16 just before the call. Failures to open, create, write or mark end in one throwing
 * helper, so a broken setup stops the test instead of giving misleading results.
 */
#include "tests/system/win32/ScratchFolder.h"

#include <windows.h>

#include <stdexcept>

#include "platform/system/win32/WideText.h"

using sys::toUtf8;
using sys::toWide;

namespace testing_support {

namespace {

// Call it straight after the failed Win32 call, before another one replaces the last error.
[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + " " + path + ": error " + std::to_string(::GetLastError()));
}

class OpenFile {
public:
    OpenFile(const std::string& path, DWORD access, DWORD disposition)
        : handle_(::CreateFileW(toWide(path).c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {
        // A throw from the constructor skips the destructor, so CloseHandle does not get the
        // invalid handle.
        if (handle_ == INVALID_HANDLE_VALUE) fail("cannot open", path);
    }
    ~OpenFile() { ::CloseHandle(handle_); }
    // A copy would close the same handle twice.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

// Relies on folder_ being declared before path_, as members are initialized in that order.
ScratchFolder::ScratchFolder() : path_(toUtf8(folder_.path().wstring())) {}

void makeFolder(const std::string& path) {
    if (!::CreateDirectoryW(toWide(path).c_str(), nullptr)) fail("cannot create", path);
}

void writeFile(const std::string& path, const std::string& bytes) {
    // CREATE_ALWAYS empties a file that already exists.
    const OpenFile file(path, GENERIC_WRITE, CREATE_ALWAYS);
    DWORD written = 0;
    if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) ||
        written != bytes.size()) {
        fail("cannot write", path);
    }
}

std::string readFile(const std::string& path) {
    const OpenFile file(path, GENERIC_READ, OPEN_EXISTING);
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    // Reads in pieces until one comes back empty: 5000 bytes arrive as 4096, 904 and 0.
    while (::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

void addAttributes(const std::string& path, unsigned long attributes) {
    const std::wstring name = toWide(path);
    const DWORD old = ::GetFileAttributesW(name.c_str());
    // The old attributes are kept by the OR, so calls add up.
    if (old == INVALID_FILE_ATTRIBUTES || !::SetFileAttributesW(name.c_str(), old | attributes))
        fail("cannot set the attributes of", path);
}

}  // namespace testing_support
