#pragma once
// What a check of a file or folder found (object_trust_win.h makes the
// check). Portable, so that reports of the checks are built and tested
// natively.

#include <string>

namespace core {

// What stands against trusting an object.
enum class TrustProblem {
  kNone,
  kMissing,        // it does not exist
  kUnreadable,     // it exists, but its security or attributes cannot be read
  kLink,           // a junction or symbolic link: it may lead anywhere
  kWrongType,      // a file where a folder belongs, or the other way round
  kManyLinks,      // a file with more than one name (a hard link elsewhere)
  kForeignOwner,   // owned by another account
  kForeignWriter,  // another account may change it
};

struct ObjectTrust {
  TrustProblem problem = TrustProblem::kNone;
  // The foreign owner or writer as "DOMAIN\name" (SID text when the system
  // cannot name it); empty for the other problems.
  std::wstring account;

  bool IsTrusted() const { return problem == TrustProblem::kNone; }
};

enum class ObjectType { kFolder, kFile };

}  // namespace core
