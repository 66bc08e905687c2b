#pragma once
// Resource and control numbers of VORNABalloon. Plain #defines, so that the
// resource scripts and C++ share them.

// Notification windows: the メイリオ set ...
#define IDD_BALLOON_STARTED_WITH_NOTE 129
#define IDD_BALLOON_STARTED 130
#define IDD_BALLOON_RESTART_NEEDED 131
#define IDD_BALLOON_CANNOT_RUN 132
#define IDD_BALLOON_COMPLETED 133
// ... and the ＭＳ Ｐゴシック set.
#define IDD_BALLOON_STARTED_WITH_NOTE_PGOTHIC 134
#define IDD_BALLOON_CANNOT_RUN_PGOTHIC 135
#define IDD_BALLOON_COMPLETED_PGOTHIC 136
#define IDD_BALLOON_STARTED_PGOTHIC 137
#define IDD_BALLOON_RESTART_NEEDED_PGOTHIC 138

// The untrusted-file notice (core/client/trust/file_not_trusted_dialog.rc).
#define IDD_FILE_NOT_TRUSTED 139

// The hand over the close button.
#define IDC_BALLOON_HAND 130
// The header icon of a module that cannot run, and of every other kind.
#define IDI_BALLOON_CANNOT_RUN 131
#define IDI_BALLOON_INFORMATION 132

// "%sが実行できません。": the notice's line (%s: the module's name).
#define IDS_MODULE_NOT_TRUSTED 200

// Controls of the notification windows.
#define IDC_BALLOON_CLOSE 8          // the drawn "確認" button; also the close command
#define IDC_BALLOON_ICON 1001        // the kind's icon in the header
#define IDC_BALLOON_TITLE 1002       // the composed first line (white, in the header)
#define IDC_BALLOON_TEXT 1003        // the second line
#define IDC_BALLOON_FOOTER 1004      // "PAVEオンラインアップデート for Q-Charter"
#define IDC_BALLOON_HEADER 1005      // the header's frame, painted as a gradient
#define IDC_BALLOON_HEADLINE 1008    // the fixed first line of a restart or completion
#define IDC_BALLOON_NOTE_LABEL 1009  // "※注意：" (bold, dark red)
#define IDC_BALLOON_NOTE 1011        // the caution note (bold, dark red)
