#pragma once
// Resource numbers of the reboot reminder (used by its .rc files and code).

// "PAVEオンラインアップデート for Q-Charter": the product's name, kept with
// the program's texts; the reminder does not show it.
#define IDS_PRODUCT_NAME 103
// "アップデートを適用するためにコンピューターを再起動してください。": the
// tooltip of the notification icon.
#define IDS_RESTART_TIP 104

// The notification icon: an arrow going round (drawn by the build,
// cmake/make_program_icon.py restart).
#define IDI_RESTART_REMINDER 107
