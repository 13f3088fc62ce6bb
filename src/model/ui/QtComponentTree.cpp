/*
 * Presents live Qt objects as component handles through which texts, geometry, fonts and reading
 * order are read and written. What depends only on the class, its ancestors and its string
 * properties, is gathered from the meta object once and kept in classes_; the generic text access
 * looks names up there. Parent resizes and object destruction travel the other way, through
 * OnParentResized and OnDestroyed, once WatchPlacement and Watch have been called.
 */
#include "model/ui/QtComponentTree.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QWidget>

#include "platform/Locale.h"

namespace pd {
namespace {

// Widget texts are mostly ASCII: copied straight, without the detour through a QByteArray.
std::string Std(const QString& s) {
  // Below 0x80 a UTF-16 unit equals its UTF-8 byte, so narrowing is exact. One character beyond
  // that sends the whole string through the real conversion.
  const qsizetype n = s.size();
  const QChar* p = s.constData();
  for (qsizetype i = 0; i < n; ++i)
    if (p[i].unicode() >= 0x80) return s.toStdString();
  std::string out(static_cast<std::size_t>(n), '\0');
  for (qsizetype i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>(p[i].unicode());
  return out;
}

// Qt gives the helper widgets inside its composite widgets names such as "qt_scrollarea_viewport".
bool Internal(const QObject* o) { return o->objectName().startsWith(QLatin1String("qt_")); }

// Null for objects that are not widgets, such as actions; callers that skip the test must know
// that they hold a widget.
QWidget* Widget(TVxComponent c) {
  QObject* o = TQtComponentTree::Object(c);
  return o->isWidgetType() ? static_cast<QWidget*>(o) : nullptr;
}

// The window system's own parts are not translated, but what they hold is ours: the
// pages of a tab widget, the contents of a scroll area.
void AddOwned(QObject* parent, std::vector<TVxComponent>& out) {
  // Goes one level down, except that an internal child is replaced by its own children, which then
  // appear as owned by the outer component. Skipping layouts loses nothing, since the widgets they
  // arrange are children of the widget.
  for (QObject* child : parent->children()) {
    if (!child->isWidgetType() && !qobject_cast<QAction*>(child)) continue;
    if (Internal(child)) {
      AddOwned(child, out);
      continue;
    }
    // A window with a translator of its own is translated by it.
    if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow() &&
        child->property(kTranslatorProperty).toBool())
      continue;
    out.push_back(TQtComponentTree::Of(child));
  }
}

}  // namespace

TQtComponentTree::TQtComponentTree(QObject* parent) : QObject(parent) {}

TQtComponentTree::~TQtComponentTree() = default;

const TQtComponentTree::TClassInfo& TQtComponentTree::Info(const QMetaObject* meta) {
  auto it = classes_.find(meta);
  if (it != classes_.end()) return it->second;
  TClassInfo info;
  // Most derived class first, QObject last; ContextClasses depends on this order.
  for (const QMetaObject* m = meta; m; m = m->superClass()) info.Chain.emplace_back(m->className());
  // propertyCount includes inherited properties, so i is an absolute index that meta->property
  // accepts later. Properties and Indexes grow together and must stay parallel.
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    if (p.metaType().id() != QMetaType::QString || !p.isReadable() || !p.isWritable()) continue;
    // The object name identifies the component and marks Qt's internals; as a text it would be
    // open to translation.
    if (qstrcmp(p.name(), "objectName") == 0) continue;
    info.Properties.emplace_back(p.name());
    info.Indexes.push_back(i);
  }
  return classes_.emplace(meta, std::move(info)).first->second;
}

std::vector<TVxComponent> TQtComponentTree::OwnedComponents(TVxComponent c) {
  std::vector<TVxComponent> out;
  AddOwned(Object(c), out);
  return out;
}

// A dialog embedded in another widget is no window and so does not count as a form.
bool TQtComponentTree::IsForm(TVxComponent c) {
  QObject* o = Object(c);
  return o->isWidgetType() && static_cast<QWidget*>(o)->isWindow() &&
         (qobject_cast<QDialog*>(o) || qobject_cast<QMainWindow*>(o));
}

std::string TQtComponentTree::ComponentName(TVxComponent c) { return Object(c)->objectName().toStdString(); }

const std::vector<std::string>& TQtComponentTree::ClassChain(TVxComponent c) {
  return Info(Object(c)->metaObject()).Chain;
}

const void* TQtComponentTree::ClassId(TVxComponent c) { return Object(c)->metaObject(); }

// Finds only what Info kept: readable and writable QString properties. Any other name gives an
// invalid QMetaProperty, which callers must test for.
QMetaProperty TQtComponentTree::Property(QObject* o, std::string_view name) {
  const TClassInfo& info = Info(o->metaObject());
  for (std::size_t i = 0; i < info.Properties.size(); ++i)
    if (info.Properties[i] == name) return o->metaObject()->property(info.Indexes[i]);
  return {};
}

std::vector<std::string> TQtComponentTree::ContextClasses(TVxComponent form) {
  std::vector<std::string> out;
  for (const std::string& cls : ClassChain(form)) {
    // Stops at the first Qt base: a chain of pd::TMainForm, QMainWindow, QWidget, QObject yields
    // just "TMainForm". A plain QDialog yields an empty list.
    if (cls == "QDialog" || cls == "QMainWindow" || cls == "QWidget") break;
    // Contexts name the class as the sources declare it, without its namespace.
    const auto colon = cls.rfind("::");
    out.push_back(colon == std::string::npos ? cls : cls.substr(colon + 2));
  }
  return out;
}

const std::vector<std::string>& TQtComponentTree::TextProperties(TVxComponent c) {
  return Info(Object(c)->metaObject()).Properties;
}

std::string TQtComponentTree::ReadText(TVxComponent c, std::string_view property) {
  QObject* o = Object(c);
  // The hints every widget has, read without a QVariant: most of them are empty.
  if (o->isWidgetType()) {
    auto* w = static_cast<QWidget*>(o);
    if (property == "toolTip") return Std(w->toolTip());
    if (property == "statusTip") return Std(w->statusTip());
    if (property == "whatsThis") return Std(w->whatsThis());
    if (property == "windowTitle") return Std(w->windowTitle());
    if (property == "text") {
      if (auto* label = qobject_cast<QLabel*>(w)) return Std(label->text());
      if (auto* button = qobject_cast<QAbstractButton*>(w)) return Std(button->text());
    }
  }
  if (property == "toolTip")
    if (auto* a = qobject_cast<QAction*>(o)) {
      // Without a tool tip of its own an action shows its text without "&" and "...": that
      // is no text of its own to translate.
      QString derived = a->text();
      // Rebuilds the tip Qt derives: the text "&Open..." becomes "Open", and a tool tip equal to
      // that is reported as empty.
      derived.remove(QStringLiteral("..."));
      derived.remove(QLatin1Char('&'));
      const QString tip = a->toolTip();
      return tip == derived.trimmed() ? std::string() : Std(tip);
    }
  // The general path for all remaining names. A property the class lacks reads as empty, the same
  // as one without text.
  const QMetaProperty p = Property(o, property);
  return p.isValid() ? Std(p.read(o).toString()) : std::string();
}

void TQtComponentTree::WriteText(TVxComponent c, std::string_view property, const std::string& value) {
  QObject* o = Object(c);
  // Labels and buttons take the direct setter, matching the shortcut in ReadText; the rest goes
  // through the meta object, where an unknown name is ignored.
  if (property == "text") {
    if (auto* label = qobject_cast<QLabel*>(o)) return label->setText(QString::fromStdString(value));
    if (auto* button = qobject_cast<QAbstractButton*>(o)) return button->setText(QString::fromStdString(value));
  }
  if (const QMetaProperty p = Property(o, property); p.isValid()) p.write(o, QString::fromStdString(value));
}

// Ask this before ReadMemo or WriteMemo: both use the cast result without a null test.
bool TQtComponentTree::IsMemo(TVxComponent c) { return qobject_cast<QPlainTextEdit*>(Object(c)) != nullptr; }

std::string TQtComponentTree::ReadMemo(TVxComponent c) {
  return qobject_cast<QPlainTextEdit*>(Object(c))->toPlainText().toStdString();
}

void TQtComponentTree::WriteMemo(TVxComponent c, const std::string& value) {
  // setPlainText replaces the whole document and clears its undo history.
  qobject_cast<QPlainTextEdit*>(Object(c))->setPlainText(QString::fromStdString(value));
}

bool TQtComponentTree::HasLocale(TVxComponent c) { return Widget(c) != nullptr; }

// Requires HasLocale, since the widget is used untested. An identifier without a name leaves the
// current locale in place.
void TQtComponentTree::SetLocale(TVxComponent c, unsigned lcid) {
  const std::string name = platform::Locale::ToName(lcid);
  if (!name.empty()) Widget(c)->setLocale(QLocale(QString::fromStdString(name)));
}

bool TQtComponentTree::IsControl(TVxComponent c) { return Widget(c) != nullptr; }

IVxComponentTree::TPlacement TQtComponentTree::Placement(TVxComponent c) {
  TPlacement p;
  QWidget* w = Widget(c);
  // Windows and Qt's internal parts keep the default placement; a window's x would be a screen
  // position, not one within a parent.
  if (!w || w->isWindow() || Internal(w)) return p;
  QWidget* parent = w->parentWidget();
  p.Left = w->x();
  p.Width = w->width();
  if (!parent) return p;
  // Twice the centre of the contents area, so that ParentWidth - Left - Width reflects a control
  // within it even when the margins differ. With a parent 200 wide and margins of 10 left and 30
  // right this is 160 + 20 = 180; a control at 10, 50 wide, lands at 120 and ends at 170, the
  // right edge of the contents.
  p.ParentWidth = parent->contentsRect().width() + parent->contentsRect().left() * 2;
  // Layouts mirror what they place themselves, and so do the composite widgets.
  p.Free = !parent->layout() && !Internal(parent) && !qobject_cast<QSplitter*>(parent) &&
           !qobject_cast<QAbstractScrollArea*>(parent) && !qobject_cast<QComboBox*>(parent) &&
           !qobject_cast<QAbstractSpinBox*>(parent);
  return p;
}

void TQtComponentTree::SetLeft(TVxComponent c, int left) {
  if (QWidget* w = Widget(c)) w->move(left, w->y());
}

void TQtComponentTree::SetReadingOrder(TVxComponent c, bool rightToLeft) {
  if (QWidget* w = Widget(c)) {
    const Qt::LayoutDirection direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    // Setting a direction makes it explicit and stops inheritance from the parent, so a widget
    // that already has the wanted one is left alone.
    if (w->layoutDirection() != direction) w->setLayoutDirection(direction);
  }
}

// Qt's alignments are logical: left means the reading order's start, so labels, edits,
// check boxes and menus follow the layout direction without changes of their own.
void TQtComponentTree::MirrorAttributes(TVxComponent, bool) {}

void TQtComponentTree::WatchPlacement(TVxComponent c) {
  QWidget* w = Widget(c);
  if (!w || !w->parentWidget()) return;
  QWidget* parent = w->parentWidget();
  // Siblings share a parent: one filter and one destroyed connection serve them all.
  if (std::find(watchedParents_.begin(), watchedParents_.end(), parent) != watchedParents_.end()) return;
  watchedParents_.push_back(parent);
  parent->installEventFilter(this);
  // Forgetting the address lets a later widget created there be watched again.
  connect(parent, &QObject::destroyed, this, [this](QObject* o) { std::erase(watchedParents_, o); });
}

bool TQtComponentTree::eventFilter(QObject* watched, QEvent* event) {
  // The parent already has its new size when this event arrives. Returning false lets the parent
  // handle the event as well.
  if (event->type() == QEvent::Resize && OnParentResized) OnParentResized(Of(watched));
  return false;
}

IVxComponentTree::TFormMetrics TQtComponentTree::FormMetrics(TVxComponent form) {
  QWidget* w = Widget(form);
  if (!w) return {};
  // pointSizeF is -1 for a font sized in pixels; SetFormMetrics then leaves the size alone.
  return {w->font().family().toStdString(), w->font().pointSizeF(), w->width(), w->height()};
}

void TQtComponentTree::SetFormMetrics(TVxComponent form, const TFormMetrics& m) {
  QWidget* w = Widget(form);
  if (!w) return;
  QFont font = w->font();
  if (!m.FontName.empty()) font.setFamily(QString::fromStdString(m.FontName));
  if (m.FontSize > 0) font.setPointSizeF(m.FontSize);
  // Child widgets inherit the form's font, so an unneeded setFont would be felt throughout the
  // form.
  if (font != w->font()) w->setFont(font);
  if (w->size() != QSize(m.Width, m.Height)) w->resize(m.Width, m.Height);
}

bool TQtComponentTree::AutoScroll(TVxComponent) { return false; }

// Qt's setters schedule their own repaint: nothing more to do.
void TQtComponentTree::Invalidate(TVxComponent) {}

// Each call adds another connection, so a component watched twice is reported twice.
void TQtComponentTree::Watch(TVxComponent c) {
  // Direct: the table entry goes before anything else can be made at the address.
  connect(Object(c), &QObject::destroyed, this, [this](QObject* o) {
    // By now the derived parts of the object are gone: the handle serves as a key for dropping
    // entries, not for reading texts.
    if (OnDestroyed) OnDestroyed(Of(o));
  }, Qt::DirectConnection);
}

TVxTargetProperties DefaultQtTargets() {
  TVxTargetProperties t;
  // An entry is meant to cover derived classes too, so QAbstractButton stands for push buttons and
  // check boxes. QAction is no QWidget and needs its hints listed again. "Items" is not a Qt
  // property and does not come out of TextProperties. The text of a line edit is absent, which
  // keeps user input out of the targets.
  for (const auto& [cls, property] : std::initializer_list<std::pair<const char*, const char*>>{
           {"QWidget", "windowTitle"},      {"QWidget", "toolTip"},          {"QWidget", "statusTip"},
           {"QWidget", "whatsThis"},        {"QAbstractButton", "text"},     {"QLabel", "text"},
           {"QGroupBox", "title"},          {"QAction", "text"},             {"QAction", "toolTip"},
           {"QAction", "statusTip"},        {"QAction", "whatsThis"},        {"QMenu", "title"},
           {"QLineEdit", "placeholderText"}, {"QComboBox", "placeholderText"}, {"QComboBox", "Items"},
           {"QListWidget", "Items"},        {"QTreeWidget", "Items"},        {"QTableWidget", "Items"},
           {"QTabWidget", "Items"},         {"QToolBox", "Items"}})
    t.Add({cls, property, vxtkInclude});
  return t;
}

}  // namespace pd
