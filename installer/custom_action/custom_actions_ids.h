#pragma once
// Resources of the installer's custom action library.

// The commented settings sample (code page 932), installed when the machine
// has no settings file yet.
#define IDR_SETTINGS_SAMPLE 100
