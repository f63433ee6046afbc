#pragma once

#include <string>

#include "tests/support/FakeHost.h"

// Files for the tests of the Windows halves, made through the W functions so that names in
// any script are what they say. Paths are Windows paths in UTF-8.
namespace testing_support {

// A temporary folder named by its Windows path.
class ScratchFolder {
public:
    ScratchFolder();

    // "C:\users\...\Temp\quillfen-test-1a2b"; `name` below it with a "\" between.
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + '\\' + name; }

private:
    TempFolder folder_;
    std::string path_;
};

// Throw std::runtime_error on failure.
void makeFolder(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
// Adds attributes such as FILE_ATTRIBUTE_HIDDEN or FILE_ATTRIBUTE_READONLY.
void addAttributes(const std::string& path, unsigned long attributes);

}  // namespace testing_support
