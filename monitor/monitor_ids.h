#pragma once
// Resource numbers of the monitor (used by its .rc files and code).

// Tooltips of the notification icon.
#define IDS_WAITING_TIP 200  // "%sを実行できません。"
#define IDS_RUNNING_TIP 201  // "%sを実行中です。"
#define IDS_RESTART_TIP 202  // "アップデートを適用するためにコンピューターを再起動してください。"
// The balloon tip of an update that cannot run yet.
#define IDS_WAITING_BALLOON 300
