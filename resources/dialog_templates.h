// The saver's dialog templates and its help topic.
#pragma once

#include "platform/kernel/module.h"
#include "platform/user/dialog.h"

extern const DialogTemplate ConfigureTemplate;       // 2003
extern const DialogTemplate ChangePasswordTemplate;  // 2000
extern const DialogTemplate GetPasswordTemplate;     // 2001
extern const DialogTemplate InvalidPasswordTemplate; // 110
extern const HelpTopic PasswordHelpTopic;            // control.hlp, context 9000
