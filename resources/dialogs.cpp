/*
 * Ties each dialog id to its template and exposes the table as SaverDialogs; a new dialog needs a
 * row here.
 */
#include "resources/dialog_templates.h"
#include "resources/resources.h"

namespace {

const DialogResource dialogs[] = {
    {DLG_CONFIGURE, &ConfigureTemplate},
    {DLG_CHANGE_PASSWORD, &ChangePasswordTemplate},
    {DLG_GET_PASSWORD, &GetPasswordTemplate},
    {DLG_INVALID_PASSWORD, &InvalidPasswordTemplate},
};

} // namespace

const std::span<const DialogResource> SaverDialogs{dialogs};
