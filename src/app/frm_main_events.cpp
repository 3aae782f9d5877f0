// frmMain: Qt events of the panes, the scroll bar, the scale fields and the other controls,
// translated into the view's handlers.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "app/change_form.h"
#include "app/chart_pane.h"
#include "app/frm_main.h"
#include "app/frm_main_host.h"
#include "app/options_form.h"
#include "view/interaction.h"
#include "view/readouts.h"
#include "view/viewport.h"
#include "view/wheel_scroll.h"

namespace xylo::app {
namespace {

// Turns Qt's events on the panes, the scroll bar and the fields into calls of the view's handlers.
// connectControls does the wiring, and the pane handlers drop mouse, key and wheel events while
// reading_ is set. The view's handlers take view_ and not the control, so a control's new value is
// stored in ds_ before they are called. The helpers at the top translate Qt's button, modifier and
// key values into the view's own constants.
int buttonMask(Qt::MouseButtons b) {
  int m = 0;
  if (b & Qt::LeftButton) m |= kLeftButton;
  if (b & Qt::RightButton) m |= kRightButton;
  if (b & Qt::MiddleButton) m |= kMiddleButton;
  return m;
}

// Modifiers held together are combined, so Shift with Ctrl gives kShiftKey | kCtrlKey; with none
// held the result is 0.
int shiftMask(Qt::KeyboardModifiers k) {
  int m = 0;
  if (k & Qt::ShiftModifier) m |= kShiftKey;
  if (k & Qt::ControlModifier) m |= kCtrlKey;
  if (k & Qt::AltModifier) m |= kAltKey;
  return m;
}

}  // namespace

// The platform's virtual-key code of a key, as the key table of the panes names them; 0 for keys
// the table does not know.
int virtualKeyCode(const QKeyEvent* e) {
  // Qt reports the same key for plus on the keypad and on the main keyboard, and likewise for
  // minus; this modifier is what tells them apart.
  const bool keypad = e->modifiers() & Qt::KeypadModifier;
  const int key = e->key();
  switch (key) {
    case Qt::Key_Escape:
      return kKeyEscape;
    case Qt::Key_Space:
      return kKeySpace;
    case Qt::Key_Left:
      return kKeyLeft;
    case Qt::Key_Up:
      return kKeyUp;
    case Qt::Key_Right:
      return kKeyRight;
    case Qt::Key_Down:
      return kKeyDown;
    case Qt::Key_Delete:
      return kKeyDelete;
    case Qt::Key_F2:
      return kKeyF2;
    case Qt::Key_Plus:
      return keypad ? kKeyPadPlus : kKeyPlusEquals;
    case Qt::Key_Equal:
      return kKeyPlusEquals;
    case Qt::Key_Minus:
      return keypad ? kKeyPadMinus : kKeyMinus;
    default:
      break;
  }
  // Key_Z comes back unchanged, while a digit such as Key_5 falls through to 0, which paneKey
  // ignores.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;  // the letters share their codes
  return 0;
}

void frmMain::connectControls() {
  for (ChartPane* pane : Picture1) {
    ChartPane::Handlers h;
    // The last argument is the kind that paneMouse switches on: 0 for press, 1 for move, 2 for
    // release.
    h.press = [this](int i, QMouseEvent* e, float x, float y) { paneMouse(i, e, x, y, 0); };
    h.move = [this](int i, QMouseEvent* e, float x, float y) { paneMouse(i, e, x, y, 1); };
    h.release = [this](int i, QMouseEvent* e, float x, float y) { paneMouse(i, e, x, y, 2); };
    h.doubleClick = [this](int i) { xylo::chartPaneDoubleClick(view_, i); };
    h.key = [this](int i, QKeyEvent* e) { paneKey(i, e); };
    h.wheel = [this](int i, int steps) { paneWheel(i, steps); };
    h.resized = [this](int i) {
      // ds_ holds one size for both panes, taken from the upper one whichever pane was resized,
      // and it must be stored before the view's handler runs.
      ds_.paneWidth = Picture1[0]->drawWidth();
      ds_.paneHeight = Picture1[0]->drawHeight();
      xylo::chartPaneResize(view_, i);
    };
    pane->setHandlers(std::move(h));
  }

  // The thumb being dragged is the Scroll event; the position taken is the Change event.
  HScroll1->setTracking(false);
  HScroll1->setFocusPolicy(Qt::NoFocus);  // the scroll bar does not keep the focus
  connect(HScroll1, &QScrollBar::valueChanged, this, &frmMain::HScroll1_Change);
  connect(HScroll1, &QScrollBar::sliderMoved, this, &frmMain::HScroll1_Scroll);

  for (int i = 0; i < 2; ++i) {
    // clicked, like activated and textEdited below, comes from the user's actions and not from
    // code that sets the control, so updating a control from the program does not call back into
    // the view.
    connect(scaleBox[i], &QCheckBox::clicked, this, [this, i](bool on) {
      ds_.pane[i].scaleAuto = on;
      xylo::autoScaleClicked(view_, i);
    });
    connect(varList[i], QOverload<int>::of(&QComboBox::activated), this,
            [this, i](int) { varListChange(i); });
    for (QLineEdit* field : {maxLabel[i], minLabel[i]}) {
      // QLineEdit has no signal for a key going up, so the limit fields are also watched through
      // eventFilter.
      field->installEventFilter(this);
      connect(field, &QLineEdit::textEdited, this, [this, i, field](const QString& text) {
        (field == maxLabel[i] ? ds_.pane[i].maxText : ds_.pane[i].minText) = ss(text);
      });
    }
  }
  connect(refCheck, &QCheckBox::clicked, this, [this](bool on) {
    ds_.refCheck = on;
    xylo::referenceLineClicked(view_);
  });
  // Unlike textEdited, textChanged also fires when the program sets the text, so ds_.refText
  // follows in that case too.
  connect(refBox, &QLineEdit::textChanged, this, [this](const QString& text) {
    ds_.refText = ss(text);
    xylo::referenceValueChanged(view_);
  });
  connect(highBox, &QCheckBox::toggled, this, [this](bool on) { ds_.highBox = on; });
  connect(labelBox, &QCheckBox::clicked, this, [this](bool on) {
    ds_.showLabels = on;
    xylo::showLabelsClicked(view_);
  });
  // Queued, so the conversion starts after the button has finished handling its click; the three
  // buttons below call their handlers directly.
  connect(convButton, &QPushButton::clicked, this, &frmMain::convButton_Click, Qt::QueuedConnection);
  connect(viewButton, &QPushButton::clicked, this, &frmMain::viewButton_Click);
  connect(eqButton, &QPushButton::clicked, this, &frmMain::eqButton_Click);
  connect(labelButton, &QPushButton::clicked, this, &frmMain::labelButton_Click);
  frmOptions::registerWindow(this);
}

// Watches the keys of the four limit fields without consuming them: each event still goes on to
// the base class and then to the field. On a press the field holds its old text, on a release the
// new one, which is why the text is stored on release.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 2; ++i) {
    if (watched != maxLabel[i] && watched != minLabel[i]) continue;
    auto* field = static_cast<QLineEdit*>(watched);
    const bool maxField = field == maxLabel[i];
    // Keys that carry no text, such as the arrows or Shift alone, do not count as typing.
    if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
      xylo::limitFieldTyped(view_, i);
    } else if (event->type() == QEvent::KeyRelease) {
      (maxField ? ds_.pane[i].maxText : ds_.pane[i].minText) = ss(field->text());
      xylo::limitFieldKeyReleased(view_, i, maxField);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmMain::paneMouse(int index, QMouseEvent* e, float x, float y, int kind) {
  if (reading_ || !Picture1[index]->isEnabled()) return;
  const int shift = shiftMask(e->modifiers());
  switch (kind) {
    case 0:
      xylo::chartPaneMouseDown(view_, index, buttonMask(e->button()), shift, x, y);
      break;
    case 1:
      // A move event has no single button that caused it, so buttons(), the set held down, is
      // passed; press and release pass button(), the one that changed.
      xylo::chartPaneMouseMove(view_, index, buttonMask(e->buttons()), shift, x, y);
      break;
    default:
      xylo::chartPaneMouseUp(view_, index, buttonMask(e->button()), shift, x, y);
      break;
  }
}

void frmMain::paneKey(int index, QKeyEvent* e) {
  if (reading_) return;
  const int code = virtualKeyCode(e);
  if (code != 0) xylo::chartPaneKeyDown(view_, index, code, shiftMask(e->modifiers()));
}

// The pane's index is not needed because both panes share one scroll bar. The wheel does nothing
// while that bar is hidden or disabled.
void frmMain::paneWheel(int /*index*/, int steps) {
  if (reading_ || !HScroll1->isVisible() || !HScroll1->isEnabled()) return;
  navigating_ = true;
  setScrollValue(view_, wheelScrollValue(ds_.scroll, steps));
  navigating_ = false;
}

void frmMain::HScroll1_Change(int value) {
  // settingScroll_ marks a value that the program itself gives the bar, which must not be handled
  // as a move by the user.
  if (settingScroll_) return;
  ds_.scroll.value = value;
  navigating_ = true;
  xylo::scrollBarChanged(view_);
  navigating_ = false;
}

// Needs no such test, since sliderMoved is sent for a dragged thumb and not for a value set by
// code.
void frmMain::HScroll1_Scroll(int value) {
  ds_.scroll.value = value;
  navigating_ = true;
  xylo::scrollBarDragged(view_);
  navigating_ = false;
}

void frmMain::tickEdgeScroll() {
  navigating_ = true;
  // A cancelled edge scroll is not stepped any more. Once it is inactive or step() returns false,
  // the timer stops itself.
  const bool more = view_.edge.active() && view_.edge.step(view_);
  navigating_ = false;
  if (!more) edgeTimer_->stop();
}

std::optional<std::string> frmMain::Host::askChangeValue(const std::string& oldText) {
  return changeForm::ask(&w_, oldText);
}

}  // namespace xylo::app
