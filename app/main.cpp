// Start-up and shutdown: the application object, its title, the two windows in their order,
// and the event loop until the main window closes. The sort tables are built, and the system
// the program lives on is found, beside all that.
// The toolkit session, made before the windows, ends after them: the windows go while the
// toolkit that shows them is still there. A file given on the command line shows selected
// once the main window's first activation has done its load.
#include <iostream>
#include <sstream>

#include "app/CommandLine.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Toolkit.h"
#include "platform/system/Collation.h"
#include "platform/system/CommandLineAnswer.h"
#include "platform/system/Host.h"
#include "platform/system/ProgramArguments.h"

int main(int argc, char* argv[]) {
    std::ostringstream answer;
    if (const std::optional<int> exitCode =
            answerCommandLine({argv, static_cast<std::size_t>(argc)}, answer)) {
        sys::showCommandLineAnswer(answer.str());
        return *exitCode;
    }
    const sys::CollationWarmUp collation;
    const sys::HostWarmUp host;
    const std::optional<std::string> replay =
        fileToShow(sys::programArguments({argv, static_cast<std::size_t>(argc)}), std::cerr);
    const ToolkitSession toolkit;
    Application->Initialize();
    Application->SetTitle("Quillfen");
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    if (replay) Form1->showAtStart(*replay);
    Application->Run();
    return 0;
}
