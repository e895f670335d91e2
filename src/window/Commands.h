// The undoable changes of the scheme, kept on the main window's QUndoStack:
// RecolorCommand (one element's colour) and LoadCommand (a load's whole
// scheme with the caption it replaced). A command is pushed once its change
// has been made, so its first redo() does nothing; later undo() and redo()
// hand the values back to the window through History::Target, which repaints
// and refreshes the panel without recording anything.
//
// Merging (id() and mergeWith(), as in Qt's undo framework example) makes one
// step of what the user thinks of as one action: all the changes of one
// handler run; the digits typed into one box for one element until the
// selection changes; the steps of one held press of the arrows or a spinner.
#pragma once

#include <QString>
#include <QUndoCommand>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "scheme/ColorValue.h"
#include "scheme/TreeElement.h"

namespace history {

// The window's caption and the scheme name it shows (empty before the first
// load or save).
struct Caption {
  QString title;
  QString schemeName;
};

// The window's side of undo and redo: each call gives the values back,
// repaints, makes `current` the current element, refreshes the panel and
// marks the scheme modified, recording no new step.
class Target {
 public:
  virtual void RestoreColor(std::size_t index, scheme::ColorValue color) = 0;
  virtual void RestoreScheme(const scheme::ElementList& elements, const Caption& caption,
                             std::size_t current) = 0;

 protected:
  ~Target() = default;
};

// What a change came from. Typing, Arrows and Spinner may continue an
// earlier step; the rest are a step each.
enum class Kind { Typing, Arrows, Spinner, Dialog, Drop, Paste, Selection, Load, Other };

struct Origin {
  Kind kind = Kind::Other;
  const void* control = nullptr;  // the box typed into or stepped
  std::uint64_t action = 0;       // one handler run: its changes are one step
  std::uint64_t run = 0;          // a run of typing, or one press of the arrows
};

// Whether the change `next` continues the step of the change `step`.
[[nodiscard]] bool Continues(const Origin& step, const Origin& next);

class RecolorCommand : public QUndoCommand {
 public:
  RecolorCommand(Target& target, std::size_t index, scheme::ColorValue before,
                 scheme::ColorValue after, const Origin& origin);

  [[nodiscard]] int id() const override;
  bool mergeWith(const QUndoCommand* other) override;
  void undo() override;
  void redo() override;

  [[nodiscard]] std::size_t index() const { return index_; }
  [[nodiscard]] scheme::ColorValue after() const { return after_; }
  [[nodiscard]] const Origin& origin() const { return origin_; }

 private:
  Target& target_;
  std::size_t index_;
  scheme::ColorValue before_;
  scheme::ColorValue after_;
  Origin origin_;
  bool made_ = true;  // the change was made before the push
};

class LoadCommand : public QUndoCommand {
 public:
  LoadCommand(Target& target, scheme::ElementList before, scheme::ElementList after,
              Caption captionBefore, Caption captionAfter, std::size_t currentBefore,
              std::uint64_t action);

  [[nodiscard]] int id() const override;
  // Takes in the recolour the load's own panel refresh makes.
  bool mergeWith(const QUndoCommand* other) override;
  void undo() override;
  void redo() override;

 private:
  Target& target_;
  scheme::ElementList before_;
  scheme::ElementList after_;
  Caption captionBefore_;
  Caption captionAfter_;
  std::size_t currentBefore_;
  std::uint64_t action_;
  bool made_ = true;
};

}  // namespace history
