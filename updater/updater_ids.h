#pragma once
// Resource numbers of the updater (used by its .rc files and code).

// "アップデートファイルの署名が不正です。%s": the error-log line of a check or
// setup program that failed its signature check (%s: its path).
#define IDS_PROGRAM_NOT_TRUSTED 200
