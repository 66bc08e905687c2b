#pragma once

namespace core {

// The folder downloader's step-log numbers ("Step <n> : ..."). Besides the
// folder downloader itself, the core writes two of them for it: the base
// folder setting (step 3, core/client/settings) and the registry's answer
// whether an update is pending (step 8, core/client/updates).

enum FolderDownloadStep {
  kProductsStep = 1,
  kDataFolderStep = 2,
  kBaseFolderStep = 3,
  kBaseFolderExistsStep = 4,
  kSourceTableStep = 5,
  kUpdatesFolderStep = 6,
  kTableCopyStep = 7,
  kModulesStep = 8,
  kDoneStep = 9,
};

}  // namespace core
