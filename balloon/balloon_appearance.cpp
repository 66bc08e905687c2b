#include "balloon/balloon_appearance.h"

#include "balloon/balloon_ids.h"

namespace balloon {

namespace {

constexpr BalloonAppearance kCannotRunLook = {
    IDI_BALLOON_CANNOT_RUN, {169, 0, 13}, {225, 0, 50}, {199, 0, 16}};
constexpr BalloonAppearance kStartedLook = {
    IDI_BALLOON_INFORMATION, {139, 96, 0}, {225, 169, 0}, {199, 116, 0}};
constexpr BalloonAppearance kCompletedLook = {
    IDI_BALLOON_INFORMATION, {0, 70, 171}, {0, 150, 225}, {0, 92, 199}};

// By BalloonKind.
constexpr const BalloonAppearance* kAppearances[kBalloonKindCount] = {
    &kCannotRunLook, &kStartedLook, &kStartedLook, &kStartedLook, &kCompletedLook};

constexpr int kMeiryoTemplates[kBalloonKindCount] = {
    IDD_BALLOON_CANNOT_RUN, IDD_BALLOON_STARTED, IDD_BALLOON_STARTED_WITH_NOTE,
    IDD_BALLOON_RESTART_NEEDED, IDD_BALLOON_COMPLETED};
constexpr int kPGothicTemplates[kBalloonKindCount] = {
    IDD_BALLOON_CANNOT_RUN_PGOTHIC, IDD_BALLOON_STARTED_PGOTHIC,
    IDD_BALLOON_STARTED_WITH_NOTE_PGOTHIC, IDD_BALLOON_RESTART_NEEDED_PGOTHIC,
    IDD_BALLOON_COMPLETED_PGOTHIC};

constexpr CloseButtonStyle kCloseButtonStyle = {
    5,
    {
        {{255, 255, 255}, {214, 214, 214}, {157, 157, 157}, {95, 95, 95}, {0, 0, 0}},
        {{227, 239, 247}, {166, 213, 246}, {93, 146, 182}, {48, 108, 149}, {0, 42, 72}},
        {{145, 189, 219}, {195, 224, 245}, {93, 146, 182}, {48, 108, 149}, {0, 42, 72}},
    }};

}  // namespace

const BalloonAppearance& AppearanceOf(BalloonKind kind) {
  return *kAppearances[static_cast<int>(kind)];
}

int BalloonTemplateId(BalloonKind kind, bool meiryo) {
  return (meiryo ? kMeiryoTemplates : kPGothicTemplates)[static_cast<int>(kind)];
}

Rgb StaticTextColor(int controlId) {
  switch (controlId) {
    case IDC_BALLOON_TITLE:
    case IDC_BALLOON_HEADLINE:
      return {255, 255, 255};
    case IDC_BALLOON_NOTE_LABEL:
    case IDC_BALLOON_NOTE:
      return {157, 0, 0};
    default:
      return {0, 0, 0};
  }
}

const CloseButtonStyle& DefaultCloseButtonStyle() { return kCloseButtonStyle; }

}  // namespace balloon
