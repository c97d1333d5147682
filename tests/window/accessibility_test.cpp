// What a screen reader and a keyboard user find in the window and its dialogs: every control named in
// the tree that the accessibility interface gives, the mnemonics of Layout Page, and the help window's keys.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/window/abort_dialog.h"
#include "app/window/help_window.h"
#include "app/window/layout_dialog.h"
#include "app/window/main_window.h"
#include "app/window/preview_window.h"
#include "app/window/print_dialog.h"
#include "app/window/translations.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/qt/install.h"
#include "platform/widgets/font_dialog.h"
#include "platform/widgets/printer_setup_dialog.h"
#include "platform/widgets/qt_message_presenter.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "window/window_support.h"

namespace quira {

using testing::ChooseFromMenu;
using testing::Lines;
using testing::TestDriver;
using testing::WhenModal;

namespace {

// The roles of the controls that take input, by the short names the tables use.
const std::map<QAccessible::Role, QString>& InputRoles() {
  // A role that is missing here counts as a mere container: InputControls walks through it and
  // reports nothing for it. A new kind of input control must be added, or the tests will not see
  // it.
  static const std::map<QAccessible::Role, QString> roles = {
      {QAccessible::EditableText, QStringLiteral("edit")},  {QAccessible::SpinBox, QStringLiteral("spin")},
      {QAccessible::ComboBox, QStringLiteral("drop-down")}, {QAccessible::List, QStringLiteral("list")},
      {QAccessible::CheckBox, QStringLiteral("check")},     {QAccessible::RadioButton, QStringLiteral("radio")},
      {QAccessible::PushButton, QStringLiteral("button")},  {QAccessible::Slider, QStringLiteral("slider")},
      {QAccessible::Table, QStringLiteral("table")},        {QAccessible::Tree, QStringLiteral("tree")},
  };
  return roles;
}

// The input controls under node, in the tree's order, as "role: name"; the rows of a list and the popup
// of a drop-down belong to their control and are not walked into.
void InputControls(QAccessibleInterface* node, QStringList& found) {
  // Qt gives null for an object that has no accessible interface, and the list then stays empty.
  if (node == nullptr) return;
  for (int i = 0; i < node->childCount(); ++i) {
    QAccessibleInterface* child = node->child(i);
    // A hidden child is skipped with all that is under it, so the lists hold only what a user can
    // reach at that moment.
    if (child == nullptr || child->state().invisible) continue;
    const auto role = InputRoles().find(child->role());
    if (role != InputRoles().end()) {
      // A control without a name still gives an entry, such as "edit: " with nothing after it, so
      // that it shows up as a difference from the expected list instead of vanishing.
      found << role->second + QStringLiteral(": ") + child->text(QAccessible::Name);
      continue;
    }
    InputControls(child, found);
  }
}

QStringList InputControlsOf(QWidget* window) {
  QStringList found;
  InputControls(QAccessible::queryAccessibleInterface(window), found);
  return found;
}

// The visible message box, or null.
QMessageBox* MessageBoxShown() {
  // Searches all top-level widgets, as the box is brought up by the presenter and the test holds
  // no pointer to it. Being visible counts, since a box may exist before it shows or after it
  // closes.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible()) return box;
  }
  return nullptr;
}

// The first node of role under node, in the tree's order; null when there is none.
QAccessibleInterface* FindRole(QAccessibleInterface* node, QAccessible::Role role) {
  if (node == nullptr) return nullptr;
  for (int i = 0; i < node->childCount(); ++i) {
    QAccessibleInterface* child = node->child(i);
    if (child == nullptr) continue;
    if (child->role() == role) return child;
    if (QAccessibleInterface* found = FindRole(child, role)) return found;
  }
  return nullptr;
}

QString NameOf(QObject* object) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(object);
  return node != nullptr ? node->text(QAccessible::Name) : QString();
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void everyControlOfEachDialogIsNamed_data();
  void everyControlOfEachDialogIsNamed();
  void altAndALetterGoesToItsFieldInLayoutPage_data();
  void altAndALetterGoesToItsFieldInLayoutPage();
  void noTwoControlsOfADialogShareAMnemonic();
  void theHelpWindowsKeys_data();
  void theHelpWindowsKeys();
  void ctrlQInTheHelpWindowDuringAJobCancelsTheJobFirst();
  void aCandidateOfOnePageSaysItInTheSingular();
  void thePreviewIsAWindowNamedByItsTitle();
  void layoutPagesLabelsAndFieldsAreNamedByTheLabelsWords_data();
  void layoutPagesLabelsAndFieldsAreNamedByTheLabelsWords();
  void thePrintingDialogSaysThePageBeingWritten_data();
  void thePrintingDialogSaysThePageBeingWritten();

 private:
  // The interface in language from here on; "en" leaves it in English.
  void Speak(const QString& language);
  void Make();
  // Opens the dialog that a row names, and gives in found what its tree holds while it is up.
  void ControlsOfTheDialog(const QString& dialog, QStringList& found);

  // Holds the documents and help pages that a test writes, and the path that CUPS_SERVER names.
  std::unique_ptr<testing::TempDir> dir_;
  platform::Platform& platform() { return desktop_->platform(); }

  std::unique_ptr<testing::DesktopServices> desktop_;
  std::unique_ptr<testing::ScopedEnv> env_;
  std::unique_ptr<Translations> translations_;
  // Null until Make, and made on the platform that desktop_ holds, so it must go before desktop_
  // does.
  std::unique_ptr<MainWindow> window_;
};

void AccessibilityTest::Speak(const QString& language) {
  QLocale::setDefault(QLocale(language));
  translations_ = std::make_unique<Translations>();
  if (language != QStringLiteral("en")) QVERIFY2(translations_->own(), qPrintable(language));
}

void AccessibilityTest::init() {
  dir_ = std::make_unique<testing::TempDir>();
  env_ = std::make_unique<testing::ScopedEnv>();
  // Nothing creates a socket at this path, so the tests do not depend on a scheduler that runs on
  // the machine. It is set before the desktop services are made.
  env_->Set("CUPS_SERVER", dir_->PathOf("no-scheduler.sock"));
  // No server to ask: Setup Printer offers the printer set up alone.
  desktop_ = std::make_unique<testing::DesktopServices>(nullptr);
}

void AccessibilityTest::cleanup() {
  window_.reset();
  translations_.reset();
  QLocale::setDefault(QLocale::c());
  desktop_.reset();
  env_.reset();
  dir_.reset();
}

void AccessibilityTest::Make() {
  Options options;
  options.printer = "Test,TEST,port";
  window_ = std::make_unique<MainWindow>(platform(), options);
  window_->show();
  // The window must be active before keys are sent to it. A failed check here returns from Make
  // alone, not from the test that called it.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void AccessibilityTest::ControlsOfTheDialog(const QString& dialog, QStringList& found) {
  bool seen = false;
  const auto modal = [&](QWidget* up) {
    found = InputControlsOf(up);
    seen = true;
    QTest::keyClick(up, Qt::Key_Escape);
  };
  if (dialog == "Layout Page") {
    WhenModal(modal);
    ChooseFromMenu(*window_, Qt::Key_F, 0, Qt::Key_L);
  } else if (dialog == "Select a Font") {
    WhenModal(modal);
    ChooseFromMenu(*window_, Qt::Key_O, 2, Qt::Key_B);
  } else if (dialog == "Setup Printer") {
    WhenModal(modal);
    ChooseFromMenu(*window_, Qt::Key_F, 0, Qt::Key_S);
  } else if (dialog == "Print") {
    // Everything that it can offer, once the printer has said.
    platform::JobCapabilities all{99, {platform::Sides::OneSided, platform::Sides::TwoSidedLongEdge}, true, true, true};
    desktop_->driver.jobCapabilities = all;
    window_->SetPrinterList(nullptr);
    window_->LoadDocument(QString::fromStdString(dir_->Write("notes.txt", Lines(20))));
    testing::WhenModalOf<PrintDialog>([&](PrintDialog* print) {
      QTRY_VERIFY(!print->waitingForOffer() && !print->waitingForPrinters());
      modal(print);
    });
    QTest::keyClick(window_.get(), Qt::Key_P, Qt::ControlModifier);
  } else if (dialog == "About") {
    WhenModal(modal);
    ChooseFromMenu(*window_, Qt::Key_H, 3, Qt::Key_A);
  } else if (dialog == "Printing") {
    window_->LoadDocument(QString::fromStdString(dir_->Write("long.txt", Lines(3000))));
    testing::Click(window_->list(), 0);
    desktop_->driver.onPage = [&](int page) {
      if (page != 1) return;
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* abort = qobject_cast<AbortDialog*>(top); abort != nullptr && abort->isVisible()) {
          found = InputControlsOf(abort);
          seen = true;
          QTest::mouseClick(abort->cancelButton(), Qt::LeftButton);
        }
      }
    };
    QTest::mouseClick(window_->printButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  } else if (dialog == "message box") {
    // The desktop's box, brought up by a help page that is nowhere.
    platform::QtMessagePresenter presenter;
    const platform::PresenterFor boxes(platform(), presenter);
    window_->SetHelpFolders({dir_->PathOf("nowhere").c_str()});
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
      QMessageBox* box = MessageBoxShown();
      if (box == nullptr) return;
      timer->stop();
      timer->deleteLater();
      found = InputControlsOf(box);
      seen = true;
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    timer->start();
    QTest::keyClick(window_.get(), Qt::Key_F1);
  }
  QTRY_VERIFY(seen);
  QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

void AccessibilityTest::everyControlOfEachDialogIsNamed_data() {
  QTest::addColumn<QString>("dialog");
  QTest::addColumn<QStringList>("controls");
  QTest::newRow("Layout Page") << "Layout Page"
                               << QStringList{"edit: Columns on Page",
                                              "edit: Tab Size",
                                              "edit: Right Margin (inches)",
                                              "check: Proportional Tabs",
                                              "edit: PT Lead Spaces",
                                              "edit: Horizontal Pad Chars",
                                              "edit: Minimum Points",
                                              "edit: Top Margin (inches)",
                                              "check: Print Title",
                                              "edit: Points Title",
                                              "check: Wrap long lines",
                                              "check: Form feeds start pages",
                                              "check: Line numbers",
                                              "edit: Title text",
                                              "button: OK",
                                              "button: Cancel"};
  QTest::newRow("Select a Font") << "Select a Font"
                                 << QStringList{"list: Font", "list: Font Style", "button: OK", "button: Cancel"};
  QTest::newRow("Setup Printer") << "Setup Printer" << QStringList{"drop-down: Printer",
                                                                   "drop-down: Paper",
                                                                   "drop-down: Orientation",
                                                                   "drop-down: Resolution",
                                                                   "edit: Folder",
                                                                   "button: Choose...",
                                                                   "button: OK",
                                                                   "button: Cancel"};
  QTest::newRow("Print") << "Print"
                         << QStringList{"drop-down: Printer", "spin: Copies",         "check: Collate copies",
                                        "edit: Page range",   "drop-down: Two-sided", "edit: File",
                                        "button: Browse...",  "button: OK",           "button: Cancel"};
  QTest::newRow("About") << "About" << QStringList{"button: OK"};
  QTest::newRow("Printing") << "Printing" << QStringList{"button: Cancel"};
  QTest::newRow("message box") << "message box" << QStringList{"button: OK"};
}

void AccessibilityTest::everyControlOfEachDialogIsNamed() {
  QFETCH(QString, dialog);
  QFETCH(QStringList, controls);
  Make();
  QStringList found;
  ControlsOfTheDialog(dialog, found);
  // A failed check inside the helper returns from the helper only. Stopping here keeps a second
  // failure, about an empty list, from hiding the first.
  if (QTest::currentTestFailed()) return;
  QCOMPARE(found, controls);
}

void AccessibilityTest::altAndALetterGoesToItsFieldInLayoutPage_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("name");
  QTest::newRow("Columns on Page") << int{Qt::Key_C} << "columns";
  QTest::newRow("Tab Size") << int{Qt::Key_T} << "tab-size";
  QTest::newRow("Right Margin") << int{Qt::Key_R} << "right-margin";
  QTest::newRow("PT Lead Spaces") << int{Qt::Key_L} << "lead-spaces";
  QTest::newRow("Horizontal Pad Chars") << int{Qt::Key_H} << "pad-chars";
  QTest::newRow("Minimum Points") << int{Qt::Key_M} << "min-points";
  QTest::newRow("Top Margin") << int{Qt::Key_A} << "top-margin";
  QTest::newRow("Points Title") << int{Qt::Key_S} << "title-points";
  QTest::newRow("Proportional Tabs") << int{Qt::Key_P} << "proportional-tabs";
  QTest::newRow("Print Title") << int{Qt::Key_N} << "title";
  QTest::newRow("Wrap long lines") << int{Qt::Key_W} << "wrap";
  QTest::newRow("Form feeds start pages") << int{Qt::Key_F} << "form-feeds";
  QTest::newRow("Line numbers") << int{Qt::Key_U} << "line-numbers";
}

void AccessibilityTest::altAndALetterGoesToItsFieldInLayoutPage() {
  QFETCH(int, key);
  QFETCH(QString, name);
  Make();
  bool acted = false;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<LayoutDialog*>(modal);
    QVERIFY(dialog != nullptr);
    QWidget* target = dialog->field(name.toStdString());
    QVERIFY(target != nullptr);
    // From a control that is not the target, so that staying put cannot pass.
    dialog->okButton()->setFocus();
    QTRY_COMPARE(dialog->focusWidget(), dialog->okButton());
    auto* box = qobject_cast<QCheckBox*>(target);
    const bool checked = box != nullptr && box->isChecked();
    QTest::keyClick(dialog, static_cast<Qt::Key>(key), Qt::AltModifier);
    QTRY_COMPARE(dialog->focusWidget(), target);
    // A check box's mnemonic clicks it as well.
    if (box != nullptr) QTRY_COMPARE(box->isChecked(), !checked);
    acted = true;
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  ChooseFromMenu(*window_, Qt::Key_F, 0, Qt::Key_L);
  QTRY_VERIFY(acted);
  QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

void AccessibilityTest::noTwoControlsOfADialogShareAMnemonic() {
  Make();
  LayoutSettings settings;
  LayoutDialog layout(window_.get(), settings, 300);
  platform::FontDialog font(window_.get(), platform::FontRequest{});
  for (QDialog* dialog : {static_cast<QDialog*>(&layout), static_cast<QDialog*>(&font)}) {
    const QString name = dialog->windowTitle();
    QStringList keys;
    QStringList all;
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
      QString text;
      if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
      if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
      const QKeySequence key = QKeySequence::mnemonic(text);
      if (key.isEmpty()) continue;
      all << text;
      QVERIFY2(!keys.contains(key.toString()), qPrintable(name + ": " + all.join(", ")));
      keys << key.toString();
    }
    // Every label of these dialogs names a field, so each has a mnemonic.
    QVERIFY2(keys.size() >= 2, qPrintable(name));
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (!QKeySequence::mnemonic(label->text()).isEmpty()) {
        QVERIFY2(label->buddy() != nullptr, qPrintable(label->text()));
      }
    }
  }
}

void AccessibilityTest::theHelpWindowsKeys_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  // True where the key ends the whole program, false where it closes the help window alone.
  QTest::addColumn<bool>("quits");
  QTest::newRow("Esc") << int{Qt::Key_Escape} << int{Qt::NoModifier} << false;
  QTest::newRow("Ctrl+W") << int{Qt::Key_W} << int{Qt::ControlModifier} << false;
  QTest::newRow("Ctrl+Q") << int{Qt::Key_Q} << int{Qt::ControlModifier} << true;
}

void AccessibilityTest::theHelpWindowsKeys() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, quits);
  Make();
  dir_->Write("quira10.html", "<html><body><h1>The help</h1></body></html>");
  window_->SetHelpFolders({QString::fromStdString(dir_->path())});
  // Stays at -1 while the main window has not signalled its end, which tells that apart from
  // ending with status 0.
  int endedWith = -1;
  connect(window_.get(), &MainWindow::ended, this, [&](int status) { endedWith = status; });
  QTest::keyClick(window_.get(), Qt::Key_F1);
  // The same pointer is used again at the end, so closing the help window must hide it and not
  // destroy it.
  HelpWindow* help = window_->helpWindow();
  QVERIFY(help != nullptr);
  QVERIFY(QTest::qWaitForWindowActive(help));
  QTest::keyClick(help, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
  QTRY_VERIFY(!help->isVisible());
  QCOMPARE(window_->isVisible(), !quits);
  QCOMPARE(endedWith, quits ? 0 : -1);
  if (quits) return;
  // Closed, it opens again with Help.
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(window_.get(), Qt::Key_F1);
  QTRY_VERIFY(help->isVisible());
}

void AccessibilityTest::ctrlQInTheHelpWindowDuringAJobCancelsTheJobFirst() {
  Make();
  dir_->Write("quira10.html", "<html><body><h1>The help</h1></body></html>");
  window_->SetHelpFolders({QString::fromStdString(dir_->path())});
  window_->LoadDocument(QString::fromStdString(dir_->Write("long.txt", Lines(3000))));
  testing::Click(window_->list(), 0);
  const int pages = window_->session().table.rows[0].pages;
  // The job is cancelled at page 1, so the candidate needs clearly more pages for the count at the
  // end to show that it was cut short.
  QVERIFY(pages > 3);
  QTest::keyClick(window_.get(), Qt::Key_F1);
  HelpWindow* help = window_->helpWindow();
  QVERIFY(help != nullptr && help->isVisible());
  bool pressed = false;
  // Runs inside the driver's report of page 1, which puts the key press in the middle of the job.
  // A failed check leaves only this callback, and pressed then stays false.
  desktop_->driver.onPage = [&](int page) {
    if (page != 1) return;
    help->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(help));
    QTest::keyClick(help, Qt::Key_Q, Qt::ControlModifier);
    // The window waits for the job that the key cancelled.
    QVERIFY(window_->isVisible());
    pressed = true;
  };
  // The help window took the focus when it opened, so the main window is made active again before
  // its button is clicked.
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTest::mouseClick(window_->printButton(), Qt::LeftButton);
  // The window hides only after the cancelled job has wound up, so this wait gets the time allowed
  // for a job.
  QTRY_VERIFY_WITH_TIMEOUT(!window_->isVisible(), testing::kJobEnds);
  QVERIFY(pressed);
  QVERIFY(!help->isVisible());
  // One job was begun, it did not complete, and it printed fewer pages than the candidate has: the
  // key cancelled it instead of letting it finish before the window closed.
  QCOMPARE(desktop_->driver.jobs.size(), std::size_t{1});
  QVERIFY(!desktop_->driver.jobs[0].completed);
  QVERIFY2(desktop_->driver.jobs[0].pages < pages, qPrintable(QString::number(desktop_->driver.jobs[0].pages)));
}

void AccessibilityTest::aCandidateOfOnePageSaysItInTheSingular() {
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("one.txt", "a single line\n")));
  QListWidget* list = window_->list();
  QVERIFY(list->count() >= 1);
  // The text that the item offers to a screen reader in place of the one it displays.
  const QString said = list->item(0)->data(Qt::AccessibleTextRole).toString();
  QVERIFY2(QRegularExpression(QStringLiteral("^1 page, [0-9.]+ points, \\d+ lines per column, \\d+ percent$"))
               .match(said)
               .hasMatch(),
           qPrintable(said));
  // Many stay plural.
  window_->LoadDocument(QString::fromStdString(dir_->Write("long.txt", Lines(3000))));
  // Read afresh from the list, as the new document has its own candidates; the list widget itself
  // stays the same.
  const QString many = list->item(0)->data(Qt::AccessibleTextRole).toString();
  QVERIFY2(QRegularExpression(QStringLiteral("^\\d+ pages, [0-9.]+ points, \\d+ lines per column, \\d+ percent$"))
               .match(many)
               .hasMatch(),
           qPrintable(many));
  // The pattern above would also take "1 pages", since \d+ matches a lone 1, so that is ruled out
  // here. A count such as 11 still passes, because "11 pages" does not begin with "1 pages".
  QVERIFY2(!many.startsWith(QStringLiteral("1 pages")), qPrintable(many));
}

void AccessibilityTest::thePreviewIsAWindowNamedByItsTitle() {
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("long.txt", Lines(3000))));
  ChooseFromMenu(*window_, Qt::Key_F, 0, Qt::Key_V);
  PreviewWindow* preview = window_->previewWindow();
  QVERIFY(preview != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(preview));
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(preview);
  QVERIFY(node != nullptr);
  // A window as the main window is one, not a part of a window.
  QCOMPARE(node->role(), QAccessible::Window);
  QCOMPARE(QAccessible::queryAccessibleInterface(window_.get())->role(), QAccessible::Window);
  QVERIFY2(node->text(QAccessible::Name).startsWith(QStringLiteral("Page 1 of ")),
           qPrintable(node->text(QAccessible::Name)));
  QCOMPARE(node->text(QAccessible::Name), preview->windowTitle());
  // The name follows the title, which says the page shown.
  preview->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(preview));
  QTest::keyClick(preview->view(), Qt::Key_PageDown);
  QTRY_VERIFY(preview->page() > 1);
  QVERIFY2(node->text(QAccessible::Name).startsWith(QStringLiteral("Page %1").arg(preview->page())),
           qPrintable(node->text(QAccessible::Name)));
  QCOMPARE(node->text(QAccessible::Name), preview->windowTitle());
  preview->close();
}

void AccessibilityTest::layoutPagesLabelsAndFieldsAreNamedByTheLabelsWords_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<int>("popupKey");  // the File menu's key, then Layout Page's
  QTest::addColumn<int>("itemKey");
  QTest::addColumn<QStringList>("margins");  // the right margin's name, then the top margin's
  QTest::newRow("English") << "en" << int{Qt::Key_F} << int{Qt::Key_L}
                           << QStringList{"Right Margin (inches)", "Top Margin (inches)"};
  QTest::newRow("German") << "de" << int{Qt::Key_D} << int{Qt::Key_L}
                          << QStringList{"Rand rechts (Zoll)", "Rand oben (Zoll)"};
  QTest::newRow("French") << "fr" << int{Qt::Key_F} << int{Qt::Key_M}
                          << QStringList{"Marge de droite (pouces)", "Marge du haut (pouces)"};
}

void AccessibilityTest::layoutPagesLabelsAndFieldsAreNamedByTheLabelsWords() {
  QFETCH(QString, language);
  QFETCH(int, popupKey);
  QFETCH(int, itemKey);
  QFETCH(QStringList, margins);
  Speak(language);
  Make();
  QStringList wrong;
  QStringList names;
  int labelled = 0;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<LayoutDialog*>(modal);
    QVERIFY(dialog != nullptr);
    names << NameOf(dialog->field("right-margin")) << NameOf(dialog->field("top-margin"));
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (label->buddy() == nullptr || !label->isVisible()) continue;
      ++labelled;
      const QString said = NameOf(label);
      const QString field = NameOf(label->buddy());
      // Words first, and the label says what its field says: nothing in front for a screen reader to
      // read out as a mark or to pass over as a blank.
      if (said.isEmpty() || !said.front().isLetterOrNumber() || field.isEmpty() || !field.front().isLetterOrNumber() ||
          said != field) {
        wrong << label->text() + " -> " + said + " / " + field;
      }
    }
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  ChooseFromMenu(*window_, static_cast<Qt::Key>(popupKey), 0, static_cast<Qt::Key>(itemKey));
  QTRY_VERIFY(!names.isEmpty());
  QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
  QCOMPARE(names, margins);
  // The eight fields and the title's text.
  QCOMPARE(labelled, 9);
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(" | ")));
}

void AccessibilityTest::thePrintingDialogSaysThePageBeingWritten_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("words");  // page 3 of %1
  QTest::newRow("English") << "en"
                           << "Page 3 of %1";
  QTest::newRow("German") << "de"
                          << "Seite 3 von %1";
  QTest::newRow("French") << "fr"
                          << "Page 3 sur %1";
}

void AccessibilityTest::thePrintingDialogSaysThePageBeingWritten() {
  QFETCH(QString, language);
  QFETCH(QString, words);
  Speak(language);
  Make();
  window_->LoadDocument(QString::fromStdString(dir_->Write("long.txt", Lines(3000))));
  testing::Click(window_->list(), 0);
  const int pages = window_->session().table.printedPages[0];
  QVERIFY(pages > 3);
  // What the dialog's bar says while pages 1 to 3 are written, read as a screen reader reads it.
  QStringList said;
  QStringList shown;
  double value = -1;
  desktop_->driver.onPage = [&](int page) {
    AbortDialog* abort = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<AbortDialog*>(top); found != nullptr && found->isVisible()) abort = found;
    }
    QVERIFY(abort != nullptr);
    QAccessibleInterface* bar = FindRole(QAccessible::queryAccessibleInterface(abort), QAccessible::ProgressBar);
    QVERIFY(bar != nullptr);
    said << bar->text(QAccessible::Name);
    shown << abort->progress()->text();
    if (page < 3) return;
    QVERIFY(bar->valueInterface() != nullptr);
    value = bar->valueInterface()->currentValue().toDouble();
    QTest::keyClick(abort, Qt::Key_Escape);
  };
  QTest::mouseClick(window_->printButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!window_->printing(), testing::kJobEnds);
  QCOMPARE(said.size(), 3);
  QCOMPARE(said.back(), words.arg(pages));
  QCOMPARE(shown.back(), words.arg(pages));
  QCOMPARE(said.front(), QString(words).replace(u'3', u'1').arg(pages));
  QCOMPARE(value, 3.0);
}

}  // namespace quira

// Returns what qExec returns, which is 0 when every test passed. The tests use widgets, so the
// caller must have made the QApplication first.
int RunAccessibilityTests(int argc, char** argv) {
  quira::AccessibilityTest tests;
  return QTest::qExec(&tests, argc, argv);
}

#include "accessibility_test.moc"
