/*
 * Builds a tabbed editor for one locale and moves values between locale_ and the widgets. The
 * constructor registers edits, combos and sample labels in maps under fixed English names,
 * connects the signals and then loads the controls; later code finds the widgets by those names. A
 * change in an edit or combo goes through UpdateButtons, which refreshes the samples and decides
 * which buttons are enabled, while filling_ keeps this quiet during a load. Changing the primary
 * language also rebuilds the sub-language list. OK rejects a duplicate identity, reads the
 * controls into locale_ and only then closes the dialog.
 */
#include "locales/ui/LocaleDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "locales/ui/FontDialog.h"
#include "model/Translate.h"
#include "platform/Error.h"
#include "platform/Locale.h"

namespace pd {
namespace {

// The untranslated names double as widget keys: Tr is applied only for display, so "LongMonday" is
// found whatever language the program shows. The position is the stored number as well, since
// entry 0 fills LongDayNames[0] and is FirstDayOfWeek 0, so the order must stay.
const char* const kDays[] = {UiText("Monday"), UiText("Tuesday"), UiText("Wednesday"), UiText("Thursday"),
                             UiText("Friday"), UiText("Saturday"), UiText("Sunday")};
const char* const kMonths[] = {UiText("January"), UiText("February"), UiText("March"),     UiText("April"),
                               UiText("May"),     UiText("June"),     UiText("July"),      UiText("August"),
                               UiText("September"), UiText("October"), UiText("November"), UiText("December")};
// Calendar types are stored from 1: entry 0, Gregorian, is CalendarType 1 and the last, Hebrew, is
// 8. An entry inserted in the middle would shift the meaning of the stored numbers after it.
const char* const kCalendars[] = {UiText("Gregorian"),
                                  UiText("Gregorian (always English strings)"),
                                  UiText("Japanese Era: Year of the Emperor"),
                                  UiText("Year of the Republic China"),
                                  UiText("Tangun Era"),
                                  UiText("Hijri"),
                                  UiText("Thai"),
                                  UiText("Hebrew")};

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
// An empty text stays empty, which lets ReadControls put a default separator in its place.
std::string OneCharacter(const QString& s) { return s.isEmpty() ? std::string() : S(s.left(1)); }

QStringList Translated(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* i : items) out << Tr(i);
  return out;
}

}  // namespace

// Takes the run of digits at the start of the trimmed text and ignores the rest, so "1252 (West
// Europe)" gives 1252, while "-5" fails because its run is empty. Zero is accepted here; CanAccept
// tests for a positive number itself.
int LeadingNumber(const QString& text, const char* field, int high) {
  const QString trimmed = text.trimmed();
  int end = 0;
  while (end < trimmed.size() && trimmed[end].isDigit()) ++end;
  bool ok = false;
  const long long value = trimmed.left(end).toLongLong(&ok);
  // toLongLong reports a number too long for it through ok, so that case gets the same message as
  // a text without leading digits.
  if (end == 0 || !ok) throw EConvertError(FormatText("%s: '%s' is not a valid integer value", {TranslateText(field), S(text)}));
  // The limit itself is allowed: with a high of 1023, "1023" passes and "1024" fails. The value is
  // capped at INT32_MAX because the message takes an int.
  if (value > high) throw EConvertError(FormatText("%s: %d is above %d", {TranslateText(field), static_cast<int>(std::min<long long>(value, INT32_MAX)), high}));
  return static_cast<int>(value);
}

TLocaleDialog::TLocaleDialog(const std::string& caption, const TVxLocale& locale, const std::vector<TVxLocale>* present,
                             bool fixed, const std::vector<TVxLocale>* systemTable, QWidget* parent)
    : TBaseDialog(caption, 711, parent), locale_(locale), present_(present), systemTable_(systemTable), fixed_(fixed) {
  setObjectName("LocaleDialog");
  pages_ = new QTabWidget(this);
  pages_->setObjectName("Pages");
  pages_->setMinimumWidth(560);

  auto* localePage = new QWidget;
  localePage->setObjectName("LocalePage");
  // AddEdit and AddCombo cast the page's layout to QFormLayout, so a page needs that layout before
  // its first field is added.
  localePage->setLayout(new QFormLayout);
  QStringList primaries;
  // Primaries without an English name are left out, so an item's position is not its number. That
  // is why this combo is matched and read by the number at the start of its text and not by index.
  for (int primary = 1; primary <= 0x3C; ++primary) {
    const auto system = platform::Locale::Get(platform::MakeLangId(primary, 1));
    if (system && !system->englishLanguageName.empty())
      primaries << QStringLiteral("%1 (%2)").arg(primary).arg(Q(system->englishLanguageName));
  }
  AddCombo(localePage, "PrimaryId", UiText("&Primary language:"), primaries, true);
  // Starts empty, because the choices depend on the primary language; PrimaryChanged fills it
  // during the first load.
  AddCombo(localePage, "SubId", UiText("&Sub language:"), {}, true);
  AddCombo(localePage, "CodePageList", UiText("&Code page:"),
           {"874 (Thai)", "932 (Japanese)", "936 (Simplified Chinese)", "949 (Korean)", "950 (Traditional Chinese)",
            "1250 (East Europe)", "1251 (Cyrillic)", "1252 (West Europe)", "1253 (Greek)", "1254 (Turkish)",
            "1255 (Hebrew)", "1256 (Arabic)", "1257 (Baltic)", "1258 (Vietnamese)"},
           true);
  isCustom_ = new QCheckBox(Tr("&Is custom"), localePage);
  isCustom_->setObjectName("IsCustom");
  static_cast<QFormLayout*>(localePage->layout())->addRow(QString(), isCustom_);
  AddEdit(localePage, "Win16LanguageName", UiText("Abbreviated language name:"));
  AddEdit(localePage, "Win16CountryName", UiText("Country name:"));
  AddEdit(localePage, "EnglishLanguageName", UiText("English language name:"));
  AddEdit(localePage, "EnglishCountryName", UiText("English country name:"));
  AddEdit(localePage, "NativeLanguageName", UiText("Native language name:"));
  AddEdit(localePage, "NativeCountryName", UiText("Native country name:"));
  pages_->addTab(localePage, Tr("Locale"));

  auto* days = new QWidget;
  auto* daysGrid = new QGridLayout(days);
  daysGrid->addWidget(new QLabel(Tr("Long"), days), 0, 1);
  daysGrid->addWidget(new QLabel(Tr("Short"), days), 0, 2);
  for (int i = 0; i < 7; ++i) {
    daysGrid->addWidget(new QLabel(Tr(kDays[i]), days), i + 1, 0);
    // Long names go to column 1 and short ones to column 2. The key joins the kind and the
    // untranslated day, as in "ShortFriday", and LoadControls, ReadControls and CanAccept rebuild
    // the same key.
    for (const bool shortName : {false, true}) {
      auto* e = new QLineEdit(days);
      const QString name = QStringLiteral("%1%2").arg(shortName ? "Short" : "Long", kDays[i]);
      e->setObjectName(name);
      edits_[name] = e;
      daysGrid->addWidget(e, i + 1, shortName ? 2 : 1);
    }
  }
  pages_->addTab(days, Tr("Days"));

  auto* months = new QWidget;
  auto* monthsGrid = new QGridLayout(months);
  monthsGrid->addWidget(new QLabel(Tr("Long"), months), 0, 1);
  monthsGrid->addWidget(new QLabel(Tr("Short"), months), 0, 2);
  for (int i = 0; i < 12; ++i) {
    monthsGrid->addWidget(new QLabel(Tr(kMonths[i]), months), i + 1, 0);
    for (const bool shortName : {false, true}) {
      auto* e = new QLineEdit(months);
      const QString name = QStringLiteral("%1%2").arg(shortName ? "Short" : "Long", kMonths[i]);
      e->setObjectName(name);
      edits_[name] = e;
      monthsGrid->addWidget(e, i + 1, shortName ? 2 : 1);
    }
  }
  pages_->addTab(months, Tr("Months"));

  auto* time = new QWidget;
  auto* timeLayout = new QFormLayout(time);
  // Radio buttons exclude each other within one parent. The clock choice and the marker position
  // therefore each get a widget of their own; on a shared parent, choosing the 24-hour clock would
  // clear the suffix or prefix choice.
  auto* clock = new QWidget(time);
  auto* clockLayout = new QHBoxLayout(clock);
  clockLayout->setContentsMargins(0, 0, 0, 0);
  time12_ = new QRadioButton(Tr("&12-hour clock"), clock);
  time24_ = new QRadioButton(Tr("&24-hour clock"), clock);
  clockLayout->addWidget(time12_);
  clockLayout->addWidget(time24_);
  clock->setObjectName("TimeFormat");
  timeLayout->addRow(QString(), clock);
  auto* marker = new QWidget(time);
  auto* markerLayout = new QHBoxLayout(marker);
  markerLayout->setContentsMargins(0, 0, 0, 0);
  suffix_ = new QRadioButton(Tr("S&uffix (9:15 AM)"), marker);
  prefix_ = new QRadioButton(Tr("&Prefix (AM 9:15)"), marker);
  markerLayout->addWidget(suffix_);
  markerLayout->addWidget(prefix_);
  marker->setObjectName("TimeMarkPosition");
  timeLayout->addRow(QString(), marker);
  leadingZeros_ = new QCheckBox(Tr("Time leading &zeros"), time);
  leadingZeros_->setObjectName("TimeLeadingZeros");
  timeLayout->addRow(QString(), leadingZeros_);
  AddEdit(time, "TimeSeparator", UiText("Time separator:"))->setMaxLength(1);
  AddEdit(time, "TimeAMString", UiText("AM symbol:"));
  AddEdit(time, "TimePMString", UiText("PM symbol:"));
  for (const char* name : {"MorningSample", "EveningSample", "NowSample"}) {
    auto* label = new QLabel(time);
    label->setObjectName(name);
    samples_[name] = label;
  }
  timeLayout->addRow(Tr("Sample:"), samples_["MorningSample"]);
  timeLayout->addRow(QString(), samples_["EveningSample"]);
  timeLayout->addRow(QString(), samples_["NowSample"]);
  pages_->addTab(time, Tr("Time"));

  auto* date = new QWidget;
  date->setLayout(new QFormLayout);
  AddEdit(date, "ShortDateFormat", UiText("Short date format:"));
  AddEdit(date, "LongDateFormat", UiText("Long date format:"));
  AddEdit(date, "DateSeparator", UiText("Date separator:"))->setMaxLength(1);
  for (const char* name : {"ShortDateSample", "LongDateSample"}) {
    auto* label = new QLabel(date);
    label->setObjectName(name);
    samples_[name] = label;
  }
  static_cast<QFormLayout*>(date->layout())->addRow(Tr("Sample:"), samples_["ShortDateSample"]);
  static_cast<QFormLayout*>(date->layout())->addRow(QString(), samples_["LongDateSample"]);
  pages_->addTab(date, Tr("Date"));

  auto* numbers = new QWidget;
  numbers->setLayout(new QFormLayout);
  AddEdit(numbers, "CurrencyString", UiText("Currency symbol:"));
  // The position in this list and the next is the stored value: "1.1$" is CurrencyFormat 1 and
  // "-$1.1" is NegCurrFormat 1. Reordering the items would change what saved locales mean.
  AddCombo(numbers, "CurrencyFormat", UiText("Currency format:"), {"$1.1", "1.1$", "$ 1", "1 $"}, false);
  AddCombo(numbers, "NegCurrFormat", UiText("Negative currency format:"),
           {"($1.1)", "-$1.1", "$-1.1", "$1.1-", "(1.1$)", "-1.1$", "1.1-$", "1.1$-", "-1.1 $", "-$ 1.1", "1.1 $-",
            "$ 1.1-", "$ -1.1", "1.1- $", "($ 1.1)", "(1.1 $)"},
           false);
  AddCombo(numbers, "CurrencyDecimals", UiText("Currency decimals:"), {"0", "1", "2"}, false);
  AddEdit(numbers, "DecimalSeparator", UiText("Decimal separator:"))->setMaxLength(1);
  AddEdit(numbers, "ThousandSeparator", UiText("Thousand separator:"))->setMaxLength(1);
  auto* measure = new QWidget(numbers);
  auto* measureLayout = new QHBoxLayout(measure);
  measureLayout->setContentsMargins(0, 0, 0, 0);
  metric_ = new QRadioButton(Tr("&Metric"), measure);
  english_ = new QRadioButton(Tr("&English"), measure);
  measureLayout->addWidget(metric_);
  measureLayout->addWidget(english_);
  measure->setObjectName("MeasurementSystem");
  static_cast<QFormLayout*>(numbers->layout())->addRow(Tr("Measurement system:"), measure);
  for (const char* name : {"CurrencySample", "NegativeCurrencySample", "NumberSample"}) {
    auto* label = new QLabel(numbers);
    label->setObjectName(name);
    samples_[name] = label;
  }
  static_cast<QFormLayout*>(numbers->layout())->addRow(Tr("Sample:"), samples_["CurrencySample"]);
  static_cast<QFormLayout*>(numbers->layout())->addRow(QString(), samples_["NegativeCurrencySample"]);
  static_cast<QFormLayout*>(numbers->layout())->addRow(QString(), samples_["NumberSample"]);
  pages_->addTab(numbers, Tr("Numbers"));

  auto* calendar = new QWidget;
  calendar->setLayout(new QFormLayout);
  QStringList calendars;
  for (const char* c : kCalendars) calendars << Tr(c);
  AddCombo(calendar, "CalendarType", UiText("Calendar type:"), calendars, false);
  // The extra first item takes 0, which puts Gregorian at 1. Positions and stored values therefore
  // agree, and this combo is used with offset 0 where CalendarType needs 1.
  AddCombo(calendar, "OptionalCalendarType", UiText("Optional calendar type:"),
           QStringList{Tr("No additional types valid")} + calendars, false);
  QStringList dayList;
  for (const char* d : kDays) dayList << Tr(d);
  AddCombo(calendar, "FirstDayOfWeek", UiText("First day of week:"), dayList, false);
  AddCombo(calendar, "FirstWeekOfYear", UiText("First week of year:"),
           Translated({UiText("Week containing 1/1"), UiText("First full week"), UiText("First week with four days")}),
           false);
  pages_->addTab(calendar, Tr("Calendar"));

  Content()->addWidget(pages_);
  defaultButton_ = Buttons()->addButton(Tr("&Default"), QDialogButtonBox::ResetRole);
  defaultButton_->setObjectName("DefaultButton");
  connect(defaultButton_, &QPushButton::clicked, this, &TLocaleDialog::DefaultClick);
  // PrimaryId is connected here and again in the loop over combos_ below. Qt calls slots in the
  // order of connection, so the sub-language list is rebuilt before the general update runs.
  connect(Combo("PrimaryId"), &QComboBox::currentTextChanged, this, &TLocaleDialog::PrimaryChanged);
  // Samples are computed only while a page that has them is shown, so turning to another page has
  // to refresh them.
  connect(pages_, &QTabWidget::currentChanged, this, &TLocaleDialog::UpdateSamples);
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{time12_, time24_, suffix_, prefix_, leadingZeros_})
    connect(b, &QAbstractButton::toggled, this, &TLocaleDialog::UpdateSamples);
  for (QLineEdit* e : edits_) connect(e, &QLineEdit::textChanged, this, &TLocaleDialog::UpdateButtons);
  for (QComboBox* c : combos_) connect(c, &QComboBox::currentTextChanged, this, &TLocaleDialog::UpdateButtons);
  // Comes last, since it touches widgets of every page and its final UpdateButtons needs the
  // Default button.
  LoadControls();
}

QLineEdit* TLocaleDialog::AddEdit(QWidget* page, const char* name, const char* caption) {
  auto* e = new QLineEdit(page);
  e->setObjectName(name);
  edits_[name] = e;
  static_cast<QFormLayout*>(page->layout())->addRow(Tr(caption), e);
  return e;
}

QComboBox* TLocaleDialog::AddCombo(QWidget* page, const char* name, const char* caption, const QStringList& items,
                                   bool editable) {
  auto* c = new QComboBox(page);
  c->setObjectName(name);
  c->setEditable(editable);
  c->addItems(items);
  combos_[name] = c;
  static_cast<QFormLayout*>(page->layout())->addRow(Tr(caption), c);
  return c;
}

// QMap::value gives null for a name that was not registered and adds no entry, whereas operator[]
// would leave a null widget in the map for later loops to trip over.
QLineEdit* TLocaleDialog::Edit(const char* name) const { return edits_.value(name); }
QComboBox* TLocaleDialog::Combo(const char* name) const { return combos_.value(name); }

// A value the list has no item for gets one, so that OK gives it back untouched.
void TLocaleDialog::SetComboValue(QComboBox* combo, int value, int offset) {
  // Items of the original list carry no data, and their value is position plus offset. With offset
  // 1, CalendarType 1 selects index 0. An item that does carry data was added below and may stand
  // at any position, so it must not match by index.
  const int index = value - offset;
  if (index >= 0 && index < combo->count() && !combo->itemData(index).isValid()) {
    combo->setCurrentIndex(index);
    return;
  }
  // Looks for an item added by an earlier load, so that loading the same unlisted value again does
  // not list it twice.
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemData(i).isValid() && combo->itemData(i).toInt() == value) {
      combo->setCurrentIndex(i);
      return;
    }
  // CurrencyDigits 3 is past the three listed items, so an item "3" with data 3 is appended at
  // index 3. If 5 had been loaded before, 5 would hold index 3, and 3 would get its own item at
  // index 4.
  combo->addItem(QString::number(value), value);
  combo->setCurrentIndex(combo->count() - 1);
}

// The inverse of SetComboValue, to be called with the same offset: attached data wins, otherwise
// the position counts. CalendarType index 7 with offset 1 gives 8.
int TLocaleDialog::ComboValue(QComboBox* combo, int offset) const {
  const int index = combo->currentIndex();
  if (combo->itemData(index).isValid()) return combo->itemData(index).toInt();
  return index + offset;
}

// Starts from the dialog's own font on each call, so a locale loaded after one with another script
// does not inherit that script's family.
void TLocaleDialog::ApplyCharset() {
  // Native texts show in a font of the locale's writing system.
  const QStringList families = QFontDatabase::families(WritingSystemOfCharset(locale_.Charset));
  QFont f = font();
  // Latin keeps the dialog's font, and so does a writing system for which no family is installed.
  // Otherwise the first family found is used for all the edits, not only the native names.
  if (!families.isEmpty() && WritingSystemOfCharset(locale_.Charset) != QFontDatabase::Latin) f.setFamily(families.front());
  for (QLineEdit* e : edits_) e->setFont(f);
}

// Fills the widgets from locale_, replacing whatever was typed. Used for the first load, for the
// defaults of a newly chosen language and for the Default button.
void TLocaleDialog::LoadControls() {
  filling_ = true;
  const TVxEditLocale& l = locale_;
  isCustom_->setChecked(l.Flag != 0);
  ApplyCharset();
  QComboBox* primary = Combo("PrimaryId");
  // The " (" after the number makes the match exact: "1 (" does not find "10 (" or "12 (". A
  // number without an item goes in as plain text, and one that is not positive leaves the box
  // blank, which keeps OK disabled.
  const int found = primary->findText(QStringLiteral("%1 (").arg(l.PrimaryLanguage), Qt::MatchStartsWith);
  if (found >= 0) primary->setCurrentIndex(found);
  else primary->setEditText(l.PrimaryLanguage > 0 ? QString::number(l.PrimaryLanguage) : QString());
  // Called directly because Qt sends no signal when the text is unchanged, and the sub-language
  // items have to be there before the search below. With filling_ set it only rebuilds the list
  // and asks nothing.
  PrimaryChanged();
  QComboBox* sub = Combo("SubId");
  const int subFound = sub->findText(QStringLiteral("%1 (").arg(l.SubLanguage), Qt::MatchStartsWith);
  if (subFound >= 0) sub->setCurrentIndex(subFound);
  else sub->setEditText(l.SubLanguage > 0 ? QString::number(l.SubLanguage) : QString());
  QComboBox* codePage = Combo("CodePageList");
  const int cpFound = codePage->findText(QStringLiteral("%1 (").arg(l.CodePage), Qt::MatchStartsWith);
  if (cpFound >= 0) codePage->setCurrentIndex(cpFound);
  else codePage->setEditText(l.CodePage > 0 ? QString::number(l.CodePage) : QString());
  // For a fixed identity both boxes are disabled, and ReadControls skips them too.
  primary->setEnabled(!fixed_);
  sub->setEnabled(!fixed_);

  Edit("Win16LanguageName")->setText(Q(l.AbbreviatedLanguageName));
  Edit("Win16CountryName")->setText(Q(l.CountryName));
  Edit("EnglishLanguageName")->setText(Q(l.EnglishLanguageName));
  Edit("EnglishCountryName")->setText(Q(l.EnglishCountryName));
  Edit("NativeLanguageName")->setText(Q(l.NativeLanguageName));
  Edit("NativeCountryName")->setText(Q(l.NativeCountryName));
  for (int i = 0; i < 7; ++i) {
    edits_[QStringLiteral("Long%1").arg(kDays[i])]->setText(Q(l.LongDayNames[static_cast<std::size_t>(i)]));
    edits_[QStringLiteral("Short%1").arg(kDays[i])]->setText(Q(l.ShortDayNames[static_cast<std::size_t>(i)]));
  }
  for (int i = 0; i < 12; ++i) {
    edits_[QStringLiteral("Long%1").arg(kMonths[i])]->setText(Q(l.LongMonthNames[static_cast<std::size_t>(i)]));
    edits_[QStringLiteral("Short%1").arg(kMonths[i])]->setText(Q(l.ShortMonthNames[static_cast<std::size_t>(i)]));
  }
  (l.TimeFormat ? time24_ : time12_)->setChecked(true);
  (l.TimeMarkerPosition ? prefix_ : suffix_)->setChecked(true);
  leadingZeros_->setChecked(l.LeadingZero != 0);
  Edit("TimeSeparator")->setText(Q(l.TimeSeparator));
  Edit("TimeAMString")->setText(Q(l.TimeAMString));
  Edit("TimePMString")->setText(Q(l.TimePMString));
  Edit("ShortDateFormat")->setText(Q(l.ShortDateFormat));
  Edit("LongDateFormat")->setText(Q(l.LongDateFormat));
  Edit("DateSeparator")->setText(Q(l.DateSeparator));
  Edit("CurrencyString")->setText(Q(l.CurrencySymbol));
  SetComboValue(Combo("CurrencyFormat"), l.CurrencyFormat, 0);
  SetComboValue(Combo("NegCurrFormat"), l.NegativeCurrencyFormat, 0);
  SetComboValue(Combo("CurrencyDecimals"), l.CurrencyDigits, 0);
  Edit("DecimalSeparator")->setText(Q(l.DecimalSeparator));
  Edit("ThousandSeparator")->setText(Q(l.ThousandSeparator));
  (l.Measure ? english_ : metric_)->setChecked(true);
  SetComboValue(Combo("CalendarType"), l.CalendarType, 1);
  SetComboValue(Combo("OptionalCalendarType"), l.OptionalCalendar, 0);
  SetComboValue(Combo("FirstDayOfWeek"), l.FirstDayOfWeek, 0);
  SetComboValue(Combo("FirstWeekOfYear"), l.FirstWeekOfYear, 0);
  // The signals sent while the fields were being set were ignored, so one update follows now that
  // the controls agree with each other.
  filling_ = false;
  UpdateButtons();
}

// Rebuilds the sub-language list for the primary language now in the box and, after a change made
// by the user in a custom locale, offers to replace the whole locale with defaults for that
// language.
void TLocaleDialog::PrimaryChanged() {
  QComboBox* sub = Combo("SubId");
  const QString text = sub->currentText();
  int primary = 0;
  try {
    primary = LeadingNumber(Combo("PrimaryId")->currentText(), UiText("Primary language"), 1023);
  } catch (const EVxError&) {
    // A text without a usable number counts as 0, which also rules out the question about default
    // values.
    primary = 0;
  }
  // Clearing and refilling changes the current text several times. Blocked signals keep
  // UpdateButtons from running on these passing states; it is called once at the end instead.
  sub->blockSignals(true);
  sub->clear();
  for (const platform::LCID id : platform::Locale::SystemLocales()) {
    // An alternate sort order has the same primary and sub-language as the standard one and would
    // be listed twice. Sub-language 0 names no particular country, and CanAccept would refuse it.
    if (platform::PrimaryLangId(id) != primary || platform::SortId(id) != 0 || platform::SubLangId(id) == 0) continue;
    const auto system = platform::Locale::Get(id);
    sub->addItem(
        QStringLiteral("%1 (%2)").arg(platform::SubLangId(id)).arg(system ? Q(system->englishCountryName) : QString()));
  }
  // The first item added to an empty combo becomes its current text, so the earlier text is put
  // back. Only a box that was empty takes the first sub-language in the list.
  sub->setEditText(text);
  if (text.isEmpty() && sub->count() > 0) sub->setCurrentIndex(0);
  sub->blockSignals(false);
  // Asked only for a custom locale whose identity may change and only outside a load. Without the
  // filling_ test, the LoadControls call below would set the primary language and bring the
  // question up again.
  if (!filling_ && !fixed_ && isCustom_->isChecked() && primary > 0 &&
      MessageText("Do you want to get the default values of this language?", mtConfirmation, mbYes | mbNo) == mrYes) {
    TVxEditLocale defaults;
    defaults.PrimaryLanguage = primary;
    if (systemTable_) {
      // The first entry with the same primary language wins, whatever its sub-language. Without a
      // table or a match, the new locale starts with nothing set here but the primary language and
      // the custom flag.
      for (const TVxLocale& l : *systemTable_)
        if (l.PrimaryLanguage == primary) {
          defaults = TVxEditLocale(l);
          break;
        }
    }
    // Set after the copy, as the table's entry may have another flag and the reload would then
    // clear the custom box that led here.
    defaults.Flag = 1;
    locale_ = defaults;
    LoadControls();
  }
  UpdateButtons();
}

// Decides whether OK is enabled, from the texts alone and without touching locale_.
bool TLocaleDialog::CanAccept() const {
  const auto number = [&](const char* combo) {
    try {
      // One wide limit serves all three boxes, as only a positive number matters here. The
      // narrower limits of 1023 and 63 are applied by ReadControls, which names the field in its
      // message.
      return LeadingNumber(Combo(combo)->currentText(), combo, 65535) > 0;
    } catch (const EVxError&) {
      return false;
    }
  };
  if (!number("PrimaryId") || !number("SubId") || !number("CodePageList")) return false;
  // These have to be filled in, as do all day and month names. Separators are not in the list
  // because ReadControls has a default for each; the AM and PM symbols and the two Win16 names may
  // stay empty.
  for (const char* name : {"EnglishLanguageName", "EnglishCountryName", "NativeLanguageName", "NativeCountryName",
                           "ShortDateFormat", "LongDateFormat", "CurrencyString"})
    if (Edit(name)->text().isEmpty()) return false;
  for (const char* d : kDays)
    for (const char* kind : {"Long", "Short"})
      if (edits_[QStringLiteral("%1%2").arg(kind, d)]->text().isEmpty()) return false;
  for (const char* m : kMonths)
    for (const char* kind : {"Long", "Short"})
      if (edits_[QStringLiteral("%1%2").arg(kind, m)]->text().isEmpty()) return false;
  return true;
}

QLabel* TLocaleDialog::Sample(const char* name) const { return samples_.value(name); }

void TLocaleDialog::UpdateSamples() {
  // Only the shown page's samples; the dialog's values, not the program's settings.
  const int page = pages_->currentIndex();
  // Pages 3 to 5 are Time, Date and Numbers, counted in the order of the addTab calls. Inserting
  // or moving a tab means changing these bounds.
  if (filling_ || page < 3 || page > 5) return;
  // ReadControls writes into locale_, so the values are put aside first. locale_ has to keep what
  // was last loaded, because DefaultClick takes Flag and Charset from it and Locale() hands it
  // out.
  const TVxEditLocale kept = locale_;
  try {
    ReadControls();
    const TLocaleSamples s = LocaleSamples(locale_, Clock);
    samples_["MorningSample"]->setText(Q(s.MorningTime));
    samples_["EveningSample"]->setText(Q(s.EveningTime));
    samples_["NowSample"]->setText(Q(s.Now));
    samples_["ShortDateSample"]->setText(Q(s.ShortDate));
    samples_["LongDateSample"]->setText(Q(s.LongDate));
    samples_["CurrencySample"]->setText(Q(s.Currency));
    samples_["NegativeCurrencySample"]->setText(Q(s.NegativeCurrency));
    samples_["NumberSample"]->setText(Q(s.Number));
  } catch (const EVxError&) {
    // A number field being typed: the samples wait for it.
  }
  // Stands after the catch so that it also runs when ReadControls stopped halfway, with some
  // fields already overwritten.
  locale_ = kept;
}

// Also runs on every keystroke in an edit, so text that is not yet a number must only disable a
// button and never raise a message.
void TLocaleDialog::UpdateButtons() {
  if (filling_) return;
  UpdateSamples();
  if (QPushButton* ok = Buttons()->button(QDialogButtonBox::Ok)) ok->setEnabled(CanAccept());
  bool known = false;
  try {
    // A Windows language identifier has 10 bits for the primary and 6 for the sub-language, hence
    // the limits 1023 and 63. Primary 9 with sub-language 1 gives 1 * 1024 + 9 = 1033.
    const int primary = LeadingNumber(Combo("PrimaryId")->currentText(), "PrimaryId", 1023);
    const int sub = LeadingNumber(Combo("SubId")->currentText(), "SubId", 63);
    const auto system = platform::Locale::Get(platform::MakeLangId(primary, sub));
    known = system && !system->englishLanguageName.empty();
  } catch (const EVxError&) {
  }
  // Default is offered only for an identity the platform can name; a number that cannot be read
  // leaves known false.
  defaultButton_->setEnabled(known);
}

// The counterpart of LoadControls: a field added to one needs its line in the other, with the same
// combo offset. The character set has no control, so locale_ keeps the one it has.
void TLocaleDialog::ReadControls() {
  TVxEditLocale& l = locale_;
  if (!fixed_) {
    l.PrimaryLanguage = LeadingNumber(Combo("PrimaryId")->currentText(), UiText("Primary language"), 1023);
    l.SubLanguage = LeadingNumber(Combo("SubId")->currentText(), UiText("Sub language"), 63);
  }
  // The list is only a help for typing: "1251 (Cyrillic)" and a bare "1251" both give 1251, and an
  // unlisted code page up to 65535 is taken as well.
  l.CodePage = LeadingNumber(Combo("CodePageList")->currentText(), UiText("Code page"), 65535);
  l.Flag = isCustom_->isChecked() ? 1 : 0;
  l.AbbreviatedLanguageName = S(Edit("Win16LanguageName")->text());
  l.CountryName = S(Edit("Win16CountryName")->text());
  l.EnglishLanguageName = S(Edit("EnglishLanguageName")->text());
  l.EnglishCountryName = S(Edit("EnglishCountryName")->text());
  l.NativeLanguageName = S(Edit("NativeLanguageName")->text());
  l.NativeCountryName = S(Edit("NativeCountryName")->text());
  for (int i = 0; i < 7; ++i) {
    l.LongDayNames[static_cast<std::size_t>(i)] = S(edits_[QStringLiteral("Long%1").arg(kDays[i])]->text());
    l.ShortDayNames[static_cast<std::size_t>(i)] = S(edits_[QStringLiteral("Short%1").arg(kDays[i])]->text());
  }
  for (int i = 0; i < 12; ++i) {
    l.LongMonthNames[static_cast<std::size_t>(i)] = S(edits_[QStringLiteral("Long%1").arg(kMonths[i])]->text());
    l.ShortMonthNames[static_cast<std::size_t>(i)] = S(edits_[QStringLiteral("Short%1").arg(kMonths[i])]->text());
  }
  l.TimeFormat = time24_->isChecked() ? 1 : 0;
  l.TimeMarkerPosition = prefix_->isChecked() ? 1 : 0;
  l.LeadingZero = leadingZeros_->isChecked() ? 1 : 0;
  // A separator is one character, and a blank field gives the fallback: an empty time separator
  // becomes ":" and an empty thousand separator a space, so neither is stored as empty.
  const auto separator = [](QLineEdit* e, const char* empty) {
    const std::string s = OneCharacter(e->text());
    return s.empty() ? std::string(empty) : s;
  };
  l.TimeSeparator = separator(Edit("TimeSeparator"), ":");
  l.TimeAMString = S(Edit("TimeAMString")->text());
  l.TimePMString = S(Edit("TimePMString")->text());
  l.ShortDateFormat = S(Edit("ShortDateFormat")->text());
  l.LongDateFormat = S(Edit("LongDateFormat")->text());
  l.DateSeparator = separator(Edit("DateSeparator"), "/");
  l.CurrencySymbol = S(Edit("CurrencyString")->text());
  l.CurrencyFormat = static_cast<std::uint8_t>(ComboValue(Combo("CurrencyFormat"), 0));
  l.NegativeCurrencyFormat = static_cast<std::uint8_t>(ComboValue(Combo("NegCurrFormat"), 0));
  l.CurrencyDigits = static_cast<std::uint8_t>(ComboValue(Combo("CurrencyDecimals"), 0));
  l.DecimalSeparator = separator(Edit("DecimalSeparator"), ".");
  l.ThousandSeparator = separator(Edit("ThousandSeparator"), " ");
  l.Measure = english_->isChecked() ? 1 : 0;
  // Offset 1 as in LoadControls: the first item, Gregorian, is at index 0 and stored as 1. With
  // offset 0, each load followed by OK would lower the calendar type by one.
  l.CalendarType = static_cast<std::uint8_t>(ComboValue(Combo("CalendarType"), 1));
  l.OptionalCalendar = static_cast<std::uint8_t>(ComboValue(Combo("OptionalCalendarType"), 0));
  l.FirstDayOfWeek = static_cast<std::uint8_t>(ComboValue(Combo("FirstDayOfWeek"), 0));
  l.FirstWeekOfYear = static_cast<std::uint8_t>(ComboValue(Combo("FirstWeekOfYear"), 0));
  // Called last, when the values from the controls are already in the locale.
  l.FillDefaults();
}

// Replaces the locale with the platform's data for the identity now in the boxes, which may differ
// from the one in locale_. Nothing is final until OK.
void TLocaleDialog::DefaultClick() {
  try {
    const int primary = LeadingNumber(Combo("PrimaryId")->currentText(), UiText("Primary language"), 1023);
    const int sub = LeadingNumber(Combo("SubId")->currentText(), UiText("Sub language"), 63);
    const platform::LCID id = platform::MakeLangId(primary, sub);
    TVxLocale system;
    // For an identity the system does not know, the user gets a message and both locale_ and the
    // controls stay as they are.
    if (!system.FillFromSystem(id)) {
      UserInterface().MessageDlg(std::to_string(id) + TranslateText(" locale in unknown to the system"), mtInformation,
                                 mbYes, 0);
      return;
    }
    // The two Win16 names are emptied after the fill, so their boxes come up blank whatever the
    // system supplied.
    system.AbbreviatedLanguageName.clear();
    system.CountryName.clear();
    // Flag and Charset are carried over from the current locale, so the reload keeps the custom
    // mark and the font for the edits.
    system.Flag = locale_.Flag;
    system.Charset = locale_.Charset;
    locale_ = TVxEditLocale(system);
    LoadControls();
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }
}

// Leaves the dialog open, after a message, when the identity is already listed or a number cannot
// be read.
void TLocaleDialog::accept() {
  try {
    // Skipped for a fixed identity, which could match its own entry in the list, and when no list
    // was given. Numbers are compared and not texts, so "9" and "9 (English)" count as the same
    // language. The check precedes ReadControls, so a duplicate leaves locale_ unchanged.
    if (!fixed_ && present_) {
      const int primary = LeadingNumber(Combo("PrimaryId")->currentText(), UiText("Primary language"), 1023);
      const int sub = LeadingNumber(Combo("SubId")->currentText(), UiText("Sub language"), 63);
      for (const TVxLocale& l : *present_) {
        if (l.PrimaryLanguage == primary && l.SubLanguage == sub) {
          MessageText(TranslateText("The dictionary already contains the locale ") + l.GetDisplayName(0), mtInformation,
                      mbOK);
          // The sub-language box is on the first page, which has to be shown before the box can
          // usefully take the focus.
          pages_->setCurrentIndex(0);
          Combo("SubId")->setFocus();
          return;
        }
      }
    }
    ReadControls();
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    return;
  }
  // Reached only when each control was read without error, so a caller that sees Accepted gets the
  // complete values from Locale().
  TBaseDialog::accept();
}

}  // namespace pd
