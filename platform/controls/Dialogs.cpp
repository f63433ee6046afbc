#include "platform/controls/Dialogs.h"

#include "platform/controls/Forms.h"
#include "platform/controls/Toolkit.h"

void ShowMessage(const std::string& text) {
    const TApplication::ModalScope box;
    toolkit().showMessage(Application->Title(), text);
}
