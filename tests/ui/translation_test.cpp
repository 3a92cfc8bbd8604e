// The window in German: every text the sources mark has its German translation in the
// translation file; every text the window shows is German once the translation is in
// (a walk of the window in English and in German, side by side); German texts of the
// messages; the German words fit their controls (the test also runs at scale factor 2);
// the language is chosen by --language or the desktop. quadrelctl is not translated.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QXmlStreamReader>
#include <memory>

#include "configuration/compare_dialog.h"
#include "installation/bus_monitor.h"
#include "installation/installation_view.h"
#include "mainwindow/application.h"
#include "mainwindow/change_i2c_dialog.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/identify_dialog.h"
#include "mainwindow/language.h"
#include "platform/wait_dialog.h"
#include "scripted_prompter.h"
#include "bench/sim_backend.h"
#include "pages/sequence_page.h"
#include "resources/control_ids.h"
#include "window_fixture.h"

using qdr::test::MakeModule;
using qdr::test::WindowDriver;
using qdr::ui::CqdrconfiguratorDlg;
using qdr::ui::Language;
namespace id = qdr::ui::id;
namespace seq = qdr::ui::sequence_page_ids;

namespace {

// A text of the window, found by where it is: the widget's place among its parent's
// children, down from its window, and what kind of text it is.
using Texts = QMap<QString, QString>;

QString PlaceOf(const QObject* object) {
  QStringList path;
  for (const QObject* o = object; o != nullptr; o = o->parent()) {
    const QObject* parent = o->parent();
    const int index = parent != nullptr ? static_cast<int>(parent->children().indexOf(const_cast<QObject*>(o))) : 0;
    path.prepend(QStringLiteral("%1#%2").arg(QLatin1String(o->metaObject()->className())).arg(index));
  }
  return path.join(QLatin1Char('/'));
}

void Note(Texts& texts, const QObject* object, const char* kind, const QString& text) {
  if (!text.isEmpty()) texts.insert(PlaceOf(object) + QLatin1Char(':') + QLatin1String(kind), text);
}

void NoteMenu(Texts& texts, const QMenu* menu) {
  for (const QAction* action : menu->actions()) {
    Note(texts, action, "menu item", action->text());
    if (action->menu() != nullptr) NoteMenu(texts, action->menu());
  }
}

// Every text a window shows or a screen reader reads, of the window and its children,
// hidden pages included.
void Collect(const QWidget* window, Texts& texts) {
  QList<const QWidget*> widgets = {window};
  for (const QWidget* child : window->findChildren<QWidget*>()) widgets << child;
  for (const QWidget* widget : widgets) {
    if (widget->isWindow()) Note(texts, widget, "title", widget->windowTitle());
    Note(texts, widget, "tooltip", widget->toolTip());
    Note(texts, widget, "accessible name", widget->accessibleName());
    if (auto* label = qobject_cast<const QLabel*>(widget)) Note(texts, label, "text", label->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) Note(texts, button, "text", button->text());
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) Note(texts, group, "title", group->title());
    if (auto* tabs = qobject_cast<const QTabBar*>(widget))
      for (int i = 0; i < tabs->count(); ++i) Note(texts, tabs, qPrintable(QStringLiteral("tab %1").arg(i)), tabs->tabText(i));
    if (auto* list = qobject_cast<const QComboBox*>(widget))
      for (int i = 0; i < list->count() && i < 8; ++i)
        Note(texts, list, qPrintable(QStringLiteral("item %1").arg(i)), list->itemText(i));
    if (auto* table = qobject_cast<const QTableWidget*>(widget))
      for (int c = 0; c < table->columnCount(); ++c)
        if (table->horizontalHeaderItem(c) != nullptr)
          Note(texts, table, qPrintable(QStringLiteral("column %1").arg(c)), table->horizontalHeaderItem(c)->text());
    if (auto* bar = qobject_cast<const QMenuBar*>(widget))
      for (const QAction* action : bar->actions()) {
        Note(texts, action, "menu", action->text());
        if (action->menu() != nullptr) NoteMenu(texts, action->menu());
      }
    if (auto* tools = qobject_cast<const QToolBar*>(widget))
      for (const QAction* action : tools->actions()) Note(texts, action, "toolbar tooltip", action->toolTip());
  }
}

// The same in every language: names, units, numbers, addresses.
bool SameInGerman(const QString& text) {
  static const QStringList kSame = {"Min", "Max", "mA", "Firmware", "Status", "OK", "Rev.:", "Revision", "Linear"};
  if (kSame.contains(text)) return true;
  // a recent file: its number and name
  if (QRegularExpression(QStringLiteral("^&\\d ")).match(text).hasMatch()) return true;
  static const QRegularExpression words(QStringLiteral("[A-Za-z]{2,}"));
  QString rest = text;
  rest.remove(QRegularExpression(
      QStringLiteral("Viaport-[A-Z]|Quadrel [Cc]onfigurator|Quadrel|QDR|DMX|DALI|I2C|SN|mA|Version|"
                     "[0-9A-F]{2} \\(8bit: [0-9A-F]{2}\\)")));
  return !words.match(rest).hasMatch();
}

// the window on a bench of one driver, its driver read out
struct GermanOrEnglish {
  std::unique_ptr<qdr::ui::Translations> translations;
  std::unique_ptr<qdr::test::ScriptedPrompter> prompter = std::make_unique<qdr::test::ScriptedPrompter>();
  std::unique_ptr<CqdrconfiguratorDlg> dialog;

  explicit GermanOrEnglish(Language language) : translations(std::make_unique<qdr::ui::Translations>(language)) {
    qdr::test::UseWindowBench({MakeModule(0x1501, {WindowDriver(0x20)})});
    dialog = std::make_unique<CqdrconfiguratorDlg>();
    qdr::test::ShowAndConnect(*dialog);
  }
  ~GermanOrEnglish() {
    dialog.reset();
    qdr::kit::UseBackend(nullptr);
  }
};

// What the window and its dialogs show, in the language installed.
Texts WindowTexts(Language language) {
  GermanOrEnglish window(language);
  CqdrconfiguratorDlg& dialog = *window.dialog;
  dialog.OnInstallation();
  dialog.OnBusMonitor(true);
  Texts texts;
  Collect(&dialog, texts);
  qdr::ui::CCompareDlg compare(QStringLiteral("hall.cfg"), 0x20,
                               {{"current 1", "350 mA", "500 mA", "500 mA", true}, {"mode", "DMX 512", "I2C", "I2C", true}},
                               nullptr);
  Collect(&compare, texts);
  qdr::ui::CIdentifyDlg identify;
  Collect(&identify, texts);
  qdr::ui::CChangeI2C address(&dialog);
  Collect(&address, texts);
  qdr::ui::CWaitDlg wait;
  Collect(&wait, texts);
  return texts;
}

QString Shown(QString text) {
  // a mnemonic's '&' takes no room; "&&" shows one
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The controls of window whose text does not fit them: "<place>: <text>".
QStringList Clipped(const QWidget* window) {
  QStringList clipped;
  const auto check = [&](const QWidget* widget, const QString& text, bool fits) {
    if (!fits) clipped << QStringLiteral("%1 \"%2\" (%3 px wide)").arg(PlaceOf(widget), text).arg(widget->width());
  };
  for (const QWidget* widget : window->findChildren<QWidget*>()) {
    const QFontMetrics metrics(widget->font());
    if (auto* label = qobject_cast<const QLabel*>(widget); label != nullptr && !label->text().isEmpty()) {
      const QRect room = label->contentsRect().adjusted(std::max(0, label->indent()), 0, 0, 0);
      const bool wraps = label->wordWrap() || label->text().contains(QLatin1Char('\n'));
      // the ink of a line, not its advance, must fit: a label clips what it cannot show
      const QRect needed =
          wraps ? metrics.boundingRect(room, static_cast<int>(label->alignment()) | Qt::TextWordWrap, label->text())
                : metrics.tightBoundingRect(label->text());
      check(label, label->text(), needed.width() <= room.width() && (!wraps || needed.height() <= room.height()));
    } else if (auto* box = qobject_cast<const QCheckBox*>(widget)) {
      check(box, box->text(), box->sizeHint().width() <= box->width());
    } else if (auto* button = qobject_cast<const QPushButton*>(widget); button != nullptr && !button->text().isEmpty()) {
      const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
      check(button, button->text(), metrics.horizontalAdvance(Shown(button->text())) + icon + 4 <= button->width());
    } else if (auto* group = qobject_cast<const QGroupBox*>(widget)) {
      check(group, group->title(), metrics.horizontalAdvance(Shown(group->title())) + 16 <= group->width());
    } else if (auto* tabs = qobject_cast<const QTabBar*>(widget)) {
      QStringList all;
      for (int i = 0; i < tabs->count(); ++i) all << tabs->tabText(i);
      check(tabs, all.join(QLatin1Char('|')), tabs->sizeHint().width() <= tabs->parentWidget()->width());
    }
  }
  return clipped;
}

}  // namespace

class TranslationTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { qdr::kit::UseBackend(nullptr); }

  void theLanguageChosen_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("desktop");  // the desktop's languages, as Qt lists them
    QTest::addColumn<int>("language");         // 0 English, 1 German, -1 refused
    QTest::newRow("German desktop") << "" << QStringList{"de-DE"} << 1;
    QTest::newRow("Austrian desktop") << "" << QStringList{"de-AT", "de"} << 1;
    QTest::newRow("French, then German") << "" << QStringList{"fr-FR", "de-DE"} << 1;
    QTest::newRow("English before German") << "" << QStringList{"en-GB", "de-DE"} << 0;
    QTest::newRow("French only") << "" << QStringList{"fr-FR"} << 0;
    QTest::newRow("C locale") << "" << QStringList{"C"} << 0;
    QTest::newRow("--language en on German") << "en" << QStringList{"de-DE"} << 0;
    QTest::newRow("--language de on English") << "de" << QStringList{"en-US"} << 1;
    QTest::newRow("--language fr") << "fr" << QStringList{"fr-FR"} << -1;
  }
  void theLanguageChosen() {
    QFETCH(QString, option);
    QFETCH(QStringList, desktop);
    QFETCH(int, language);
    const auto chosen = qdr::ui::ChooseLanguage(option, desktop);
    QCOMPARE(chosen.has_value() ? static_cast<int>(*chosen) : -1, language);
  }

  void theLanguageOption() {
    qdr::ui::StartOptions options;
    bool help = false, version = false;
    QCOMPARE(qdr::ui::ParseStartOptions({"quadrel-configurator", "--language", "de"}, options, help, version),
             QString());
    QCOMPARE(options.language, QStringLiteral("de"));
    QCOMPARE(qdr::ui::ParseStartOptions({"quadrel-configurator", "--language=en"}, options, help, version), QString());
    QCOMPARE(options.language, QStringLiteral("en"));
    QCOMPARE(qdr::ui::ParseStartOptions({"quadrel-configurator", "--language=fr"}, options, help, version),
             QStringLiteral("unknown language fr (de or en)"));
  }

  // lupdate, run over the sources into a copy of the translation file, finds no text that
  // is not translated there: each marked text has its German words.
  void everyMarkedTextIsTranslated() {
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("quadrel_de.ts"));
    QVERIFY(QFile::copy(QStringLiteral(QUADREL_TS_FILE), copy));
    QProcess lupdate;
    lupdate.start(QStringLiteral(QUADREL_LUPDATE),
                  QString::fromUtf8(QUADREL_LUPDATE_ARGS).split(QLatin1Char('|')) << QStringLiteral("-ts") << copy);
    QVERIFY(lupdate.waitForFinished(60000));
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAllStandardError().constData());
    QFile file(copy);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString context, source;
    QStringList untranslated;
    int messages = 0;
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement()) continue;
      if (xml.name() == QLatin1String("name")) context = xml.readElementText();
      // a line break's carriage return is a <byte> element of its own
      if (xml.name() == QLatin1String("source")) source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
      if (xml.name() == QLatin1String("translation")) {
        ++messages;
        const QString type = xml.attributes().value(QLatin1String("type")).toString();
        if (!type.isEmpty() || xml.readElementText(QXmlStreamReader::IncludeChildElements).isEmpty())
          untranslated << QStringLiteral("%1: \"%2\" (%3)").arg(context, source, type.isEmpty() ? "empty" : type);
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(messages > 0);
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char('\n'))));
  }

  // Walked in English and in German, each text of the window and its dialogs is another
  // in German, but for names, units and numbers.
  void everyShownTextIsGerman() {
    const Texts english = WindowTexts(Language::English);
    const Texts german = WindowTexts(Language::German);
    QCOMPARE(german.keys(), english.keys());
    QStringList same;
    for (auto it = english.cbegin(); it != english.cend(); ++it)
      if (german.value(it.key()) == it.value() && !SameInGerman(it.value()))
        same << it.key() + QStringLiteral(" = \"") + it.value() + QLatin1Char('"');
    QVERIFY2(same.isEmpty(), qPrintable(same.join(QLatin1Char('\n'))));
    QVERIFY(english.size() > 100);
  }

  // What a German user reads, a sample of each place: the main window, its message line and
  // status bar, a page, message boxes (a success, a failure with the core's words, a
  // question), the installation view, the compare dialog, and Qt's own buttons.
  void germanSamples() {
    GermanOrEnglish window(Language::German);
    CqdrconfiguratorDlg& dialog = *window.dialog;
    QCOMPARE(dialog.mainMenu->actions().at(0)->text(), QStringLiteral("&Datei"));
    QCOMPARE(dialog.ToolbarAction(id::kLoadFile)->toolTip(), QStringLiteral("Konfiguration laden"));
    QCOMPARE(dialog.MenuAction(id::kInstallation)->text(), QStringLiteral("A&nlage…"));
    QCOMPARE(dialog.modeTabs->tabBar()->tabText(id::kTabSequence), QStringLiteral("Sequenzmodus"));
    QCOMPARE(qdr::test::Pane(dialog, 0), QStringLiteral("Verbindung:"));
    QCOMPARE(qdr::test::Pane(dialog, 7), QStringLiteral("I2C"));
    QCOMPARE(qdr::test::Pane(dialog, 8), QStringLiteral("20 (8bit: 40) ausgelesen"));
    QCOMPARE(dialog.storeButton->text(), QStringLiteral("Dauerhaft &speichern"));

    // a store that went through, then a read-out the driver no longer answers
    auto& prompter = *window.prompter;
    QTest::mouseClick(dialog.storeButton, Qt::LeftButton);
    QCOMPARE(prompter.shown.last().text, QStringLiteral("Die Daten wurden erfolgreich in den Quadrel geschrieben."));
    static_cast<qdr::sim::SimBackend*>(qdr::kit::CurrentBackend())->Driver(0, 0x20)->State().unplugAfter = 1;
    dialog.ReadDeviceInfo();
    QCOMPARE(prompter.shown.last().text,
             QStringLiteral("Das Auslesen ist fehlgeschlagen: der Quadrel an 20 (8bit: 40) hat nicht geantwortet.\r\n"
                            "Nicht empfangene Werte bleiben leer. Wählen Sie das Gerät erneut aus oder durchsuchen Sie "
                            "den Bus erneut."));

    dialog.OnInstallation();
    QCOMPARE(dialog.InstallationView()->windowTitle(), QStringLiteral("Anlage"));
    qdr::ui::CCompareDlg compare(QStringLiteral("hall.cfg"), 0x20, {{"current 1", "350 mA", "500 mA", "500 mA", true}},
                                 nullptr);
    QCOMPARE(compare.windowTitle(), QStringLiteral("Vergleich mit hall.cfg"));
    QCOMPARE(compare.Table()->item(0, qdr::ui::CCompareDlg::Setting)->text(), QStringLiteral("Strom 1"));
    // Qt's own words, from the system's translations
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&Nein"));
    QVERIFY(window.translations->Missing().isEmpty());
  }

  // The core's sentences that come with values of their own, in German: a sequence file the
  // reader refuses (its name, a "%2" in it kept as it is), a sequence the driver did not
  // take (the transfer error's name, how often it came) and a bench another program holds.
  void coreSentencesInGerman() {
    QTemporaryDir folder;
    {
      GermanOrEnglish window(Language::German);
      CqdrconfiguratorDlg& dialog = *window.dialog;
      auto& prompter = *window.prompter;
      qdr::test::ClickTab(dialog, id::kTabSequence);
      QFile file(folder.filePath(QStringLiteral("%2.xseq")));
      QVERIFY(file.open(QIODevice::WriteOnly));
      for (int line = 0; line < 256; ++line) file.write("01\n");
      file.close();
      prompter.files = {file.fileName()};
      QTest::mouseClick(dialog.sequencePage->ControlById(seq::kOpen), Qt::LeftButton);
      QCOMPARE(prompter.shown.last().text,
               file.fileName() + QStringLiteral(": Zeile 256: mehr als 255 Sequenzbytes; eine Sequenz fasst 255\r\n"
                                                "An den Quadrel wurde nichts gesendet."));

      static_cast<qdr::sim::SimBackend*>(qdr::kit::CurrentBackend())->Driver(0, 0x20)->State().transferError = 16;
      QTest::mouseClick(dialog.sequencePage->ControlById(seq::kWrite), Qt::LeftButton);
      QCOMPARE(prompter.shown.last().text,
               QStringLiteral("Der Quadrel hat Übertragungsfehler gemeldet: Übertragung gesperrt (64-mal). Die neue "
                              "Sequenz wurde möglicherweise nicht gespeichert."));
    }

    const qdr::ui::Translations german(Language::German);
    const std::string path = folder.filePath(QStringLiteral("bench.json")).toStdString();
    const pid_t other = qdr::test::UseBenchHeldElsewhere(path);
    QVERIFY(other > 0);
    qdr::test::ScriptedPrompter prompter;
    {
      CqdrconfiguratorDlg dialog;
      qdr::test::ShowAndConnect(dialog);
    }
    qdr::test::EndHolder(other);
    qdr::kit::UseBackend(nullptr);
    QCOMPARE(prompter.shown.size(), 1);
    const QRegularExpression inUse(
        QStringLiteral("^Der simulierte Prüfstand %1 wird von Prozess %2 \\([^)]*\\) verwendet; 2 s lang darauf "
                       "gewartet\\.\r\n")
            .arg(QRegularExpression::escape(QString::fromStdString(path)))
            .arg(other));
    QVERIFY2(inUse.match(prompter.shown[0].text).hasMatch(), qPrintable(prompter.shown[0].text));
    QCOMPARE(prompter.shown[0].caption, QStringLiteral("Schnittstelle belegt"));
  }

  // In English nothing is translated: no translator is installed, the window's texts stand.
  void englishHasNoTranslation() {
    const qdr::ui::Translations english(Language::English);
    QCOMPARE(QCoreApplication::translate("Menu", "&File"), QStringLiteral("&File"));
    QVERIFY(english.Missing().isEmpty());
  }

  // In each language, at the scale the test runs at (1, and 2 in its second run), every
  // page and dialog holds its words.
  void layoutsHoldTheWords_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("English") << static_cast<int>(Language::English);
    QTest::newRow("German") << static_cast<int>(Language::German);
  }
  void layoutsHoldTheWords() {
    QFETCH(int, language);
    GermanOrEnglish window(static_cast<Language>(language));
    CqdrconfiguratorDlg& dialog = *window.dialog;
    QStringList clipped;
    for (const int tab : {id::kTabI2c, id::kTabDmx, id::kTabDali, id::kTabSequence, id::kTabAbout}) {
      dialog.modeTabs->setCurrentIndex(tab);
      dialog.ShowModePage();
      QCoreApplication::processEvents();
      clipped << Clipped(&dialog);
    }
    qdr::ui::CIdentifyDlg identify;
    qdr::ui::CChangeI2C address(&dialog);
    qdr::ui::CWaitDlg wait;
    wait.Show(QCoreApplication::translate("CqdrconfiguratorDlg", "Read device informations"), 7, &dialog);
    for (QWidget* other : std::initializer_list<QWidget*>{&identify, &address}) {
      other->show();
      QCoreApplication::processEvents();
      clipped << Clipped(other);
    }
    clipped << Clipped(&wait);
    clipped.removeDuplicates();
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
  }
};

QTEST_MAIN(TranslationTest)
#include "translation_test.moc"
