#include "Commands.h"

#include <utility>

namespace history {
namespace {

// One id for both commands: a load takes in the recolour its refresh makes.
constexpr int kSchemeChange = 1;

QString TextOf(Kind kind) {
  switch (kind) {
    case Kind::Typing: return QStringLiteral("Typing");
    case Kind::Arrows: return QStringLiteral("Arrows");
    case Kind::Spinner: return QStringLiteral("Spinner");
    case Kind::Dialog: return QStringLiteral("Color dialog");
    case Kind::Drop: return QStringLiteral("Drop");
    case Kind::Paste: return QStringLiteral("Paste");
    case Kind::Selection: return QStringLiteral("Selection");
    case Kind::Load: return QStringLiteral("Load");
    case Kind::Other: break;
  }
  return QStringLiteral("Change");
}

}  // namespace

bool Continues(const Origin& step, const Origin& next) {
  if (next.action == step.action) return true;
  const bool runs =
      next.kind == Kind::Typing || next.kind == Kind::Arrows || next.kind == Kind::Spinner;
  return runs && next.kind == step.kind && next.control == step.control && next.run == step.run;
}

RecolorCommand::RecolorCommand(Target& target, std::size_t index, scheme::ColorValue before,
                               scheme::ColorValue after, const Origin& origin)
    : QUndoCommand(TextOf(origin.kind)),
      target_(target),
      index_(index),
      before_(before),
      after_(after),
      origin_(origin) {}

int RecolorCommand::id() const { return kSchemeChange; }

bool RecolorCommand::mergeWith(const QUndoCommand* other) {
  const auto* next = dynamic_cast<const RecolorCommand*>(other);
  if (next == nullptr || next->index_ != index_ || !Continues(origin_, next->origin_)) {
    return false;
  }
  after_ = next->after_;
  origin_.action = next->origin_.action;
  // Typing back what was there leaves no step.
  setObsolete(after_ == before_);
  return true;
}

void RecolorCommand::undo() { target_.RestoreColor(index_, before_); }

void RecolorCommand::redo() {
  if (std::exchange(made_, false)) return;
  target_.RestoreColor(index_, after_);
}

LoadCommand::LoadCommand(Target& target, scheme::ElementList before, scheme::ElementList after,
                         Caption captionBefore, Caption captionAfter, std::size_t currentBefore,
                         std::uint64_t action)
    : QUndoCommand(TextOf(Kind::Load)),
      target_(target),
      before_(std::move(before)),
      after_(std::move(after)),
      captionBefore_(std::move(captionBefore)),
      captionAfter_(std::move(captionAfter)),
      currentBefore_(currentBefore),
      action_(action) {}

int LoadCommand::id() const { return kSchemeChange; }

bool LoadCommand::mergeWith(const QUndoCommand* other) {
  const auto* next = dynamic_cast<const RecolorCommand*>(other);
  if (next == nullptr || next->origin().action != action_) return false;
  after_.at(next->index()).color = next->after();
  return true;
}

void LoadCommand::undo() { target_.RestoreScheme(before_, captionBefore_, currentBefore_); }

void LoadCommand::redo() {
  if (std::exchange(made_, false)) return;
  target_.RestoreScheme(after_, captionAfter_, currentBefore_);
}

}  // namespace history
