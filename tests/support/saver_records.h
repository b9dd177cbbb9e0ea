// Every process-wide record of the program as it is at program start, so
// that a test can run the saver or its dialogs afresh after any other test.
#pragma once

#include "engine/image_generator.h"
#include "engine/saver_engine.h"
#include "host/change_password.h"
#include "host/saver_host.h"
#include "host/saver_input.h"
#include "host/unlock_prompt.h"
#include "palette/palette_animator.h"
#include "palette/wave_tables.h"
#include "random/saver_random.h"
#include "settings/config_dialog.h"
#include "settings/settings_store.h"

inline void ResetSaverRecords()
{
    SaverEngine = SaverEngineRecord{};
    ImageGenerator = ImageGeneratorRecord{};
    PaletteAnimator = PaletteAnimatorState{};
    WaveTable = Wave{};
    SaverRandom = SaverRandomState{};
    SaverInput = SaverInputRecord{};
    SaverHost = SaverHostRecord{};
    UnlockPrompt = UnlockPromptRecord{};
    LoadedTexts = LoadedTextsRecord{};
    SaverSettings = SaverSettingsRecord{};
    SettingsOverride = SettingsOverrideRecord{};
    ProtectionFlag = ProtectionFlagRecord{};
    ConfigureDialog = ConfigureDialogRecord{};
    ChangePassword = ChangePasswordRecord{};
}
