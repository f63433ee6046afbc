// Start-up and shutdown: the application object, its title, the two windows in their order,
// and the event loop until the main window closes.
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "platform/controls/Forms.h"
#include "platform/controls/qt/QtToolkit.h"

int main() {
    useQtToolkit();
    Application->Initialize();
    Application->SetTitle("Quillfen");
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->Run();
    return 0;
}
