#pragma once

#include <string>

// Files for the tests of the Windows halves, made through the W functions so that names in
// any script are what they say. Paths are Windows paths in UTF-8.
namespace testing_support {

// A new folder in the system's temporary folder, removed with everything in it (read-only
// files included) when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // "C:\users\...\Temp\quillfen-1a2b"; `name` below it with a "\" between.
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + '\\' + name; }

private:
    std::string path_;
};

// Throw std::runtime_error on failure.
void makeFolder(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
// Adds attributes such as FILE_ATTRIBUTE_HIDDEN or FILE_ATTRIBUTE_READONLY.
void addAttributes(const std::string& path, unsigned long attributes);

}  // namespace testing_support
