// The main window's make-up: actions, menus, pages, enabling rules, closing.
#include "AppTestEnvironment.h"
#include "ScriptedModal.h"

#include "MainWindowUnderTest.h"
#include "app/main/FMain.h"
#include "app/widgets/VSBPro.h"
#include "app/board/BinPanel.h"
#include "app/users/User.h"
#include "comm/ExchangeLog.h"
#include "core/WindowMessages.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>

#include <set>

namespace {

// Each test builds its own window; modal answers the window's message boxes by script and keeps
// their texts in questions, which tests check afterwards.
class MainWindowTest : public ::testing::Test {
protected:
    std::unique_ptr<TfmMain> MakeWindow(QStringList words = {})
    {
        // The program path is put first, so the words given act as arguments after it. With none,
        // the window starts without "no_com" or "debug".
        words.prepend("/opt/Tavik_zuzid/Tavik_zuzid");
        return std::make_unique<TMainWindowUnderTest>(words, modal);
    }
    static QAction* Find(TfmMain& window, const char* name)
    {
        return window.findChild<QAction*>(QString::fromLatin1(name));
    }
    // The names of a menu's items in order; "-" for a separator, a submenu's title as it reads.
    static QStringList Items(QMenu* menu)
    {
        QStringList names;
        // Items are named by objectName, so the lists compare names rather than captions.
        for (QAction* item : menu->actions())
            names << (item->isSeparator() ? QStringLiteral("-")
                      : item->menu()        ? Shown(item->menu()->title())
                                            : item->objectName());
        return names;
    }
    // A title as it reads, without the mark of its underlined letter.
    static QString Shown(QString title) { return title.remove(QLatin1Char('&')); }
    // Runs the event loop for one millisecond, so the enabling rules and other idle work apply
    // before a test reads them.
    static void RunIdle()
    {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }

    TAppFolders folders;
    TScriptedModal modal;
};

TEST_F(MainWindowTest, ActionsCarryTheirNamesCaptionsAndShortcuts)
{
    auto window = MakeWindow();
    const QList<QAction*> all = window->AllActions();
    EXPECT_EQ(all.size(), 51);
    std::set<QString> names;
    for (QAction* action : all)
        names.insert(action->objectName());
    // A set of names as large as the action list proves no two actions share an object name, so
    // Find by name is unambiguous.
    EXPECT_EQ(names.size(), 51u);

    // Captions the operators know, typos and double blanks included.
    const std::pair<const char*, const char*> captions[] = {
        {"acParamCom", "Парaметры порта..."},
        {"acSaveAsDAT", "Сохранить  данные как..."},
        {"acSortBySilos", "Сортировать по по силосу"},
        {"acTimerParam", "Расписание автоматичекого полного опроса..."},
        {"acOverlay", "Настройка уведоилений"},
        {"acPevewErr", "Протокол состояния (Ошибки)"},
        {"asPrecision", "Отображение температур..."},
        {"acSelExportDB", "Параметры экспорта/импорта ..."},
        {"acFullExchg", "Полный обмен"},
        {"acClose", "Выход"},
    };
    // Captions are compared character for character after UTF-8 decoding, so a corrected spelling
    // would fail here.
    for (const auto& [name, caption] : captions) {
        QAction* action = Find(*window, name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->text(), QString::fromUtf8(caption)) << name;
    }
    EXPECT_EQ(window->acSelectExchg->shortcut(), QKeySequence(Qt::Key_F5));
    // The comparison expects an empty shortcut exactly when the action is not acSelectExchg, so F5
    // is the window's one action shortcut.
    for (QAction* action : all)
        EXPECT_EQ(action->shortcut().isEmpty(), action != window->acSelectExchg) << action->objectName().toStdString();
    // This is the text the hint test in MainStatusBarTest sends across the bottom bar.
    EXPECT_EQ(window->acFullExchg->statusTip(), QStringLiteral("Выполнить опрос всех ТД элеватора"));
}

TEST_F(MainWindowTest, PagesAndControlsAreNamedAndNoTabShows)
{
    auto window = MakeWindow();
    EXPECT_EQ(window->objectName(), "fmMain");
    EXPECT_EQ(window->windowTitle(), "Tavik_zuzid");
    // Each name is found with findChild, so every page and control must carry exactly that
    // objectName.
    for (const char* name : {"pcMain", "tsMain", "tsGraph", "tsPreView", "tsDebug", "tsExchg", "paMain", "spGrid",
             "sbAirTemp", "gbDetal", "vtDetal", "vtHistory", "Chart", "CursorLabel", "rpPreview1", "lbMsg",
             "lblTitle", "pbExchg", "btn1", "lbErr", "sBar", "BinPanel"})
        EXPECT_NE(window->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    // isVisibleTo judges visibility relative to the window, so the check holds although the window
    // was never shown. Pages change through actions, not tabs.
    EXPECT_FALSE(window->pcMain->tabBar()->isVisibleTo(window.get()));
    EXPECT_EQ(window->pcMain->currentWidget(), window->tsMain);
    EXPECT_EQ(window->btn1->text(), "Прекратить опрос датчиков");
    EXPECT_EQ(window->gbDetal->title(), "Детализация");
}

TEST_F(MainWindowTest, MenusHoldTheirItemsInOrder)
{
    auto window = MakeWindow();
    QStringList titles;
    // Top-level titles are compared with their '&' marks removed.
    for (QAction* menu : window->MainMenu1->actions())
        titles << Shown(menu->text());
    EXPECT_EQ(titles, QStringList({"Файл", "Обмен", "Настройки", "Экран", "Справка"}));
    EXPECT_EQ(Items(window->mnFile), QStringList({"acOpenCnf", "acSaveCnf", "-", "acOpenDAT", "acSaveDAT",
                                         "acSaveAsDAT", "-", "acExport", "acImport", "-", "acPrint",
                                         "acPrintGraph", "-", "acSelUser", "-", "acClose"}));
    EXPECT_EQ(Items(window->mnExchange), QStringList({"acFullExchg", "Обмен для одного СК", "acSelectExchg", "-",
                                             "acMB", "-", "acClearRetro"}));
    EXPECT_EQ(Items(window->mnSettings),
        QStringList({"Управление пользователем", "acSetProp", "-", "acHardCnfg", "acExecProc", "acControllers", "acTimePeriod",
            "acTimerParam", "acEdit", "acOverlay", "-", "acGraphParam", "asPrecision", "acMaxT", "acSelExportDB",
            "Отчет", "-", "Порт обмена", "acParamCom", "acShowErr", "-", "acAutoRun"}));
    EXPECT_EQ(Items(window->mnReport),
        QStringList({"acSortBySilos", "acSortByBin", "miReportTimeManual", "-", "acColorPrint"}));
    EXPECT_EQ(Items(window->mnUsers), QStringList({"N55", "N56", "N57"}));
    EXPECT_EQ(window->N55->text(), "Изменить...");
    EXPECT_EQ(window->miReportTimeManual->text(), "Вводить время отчета вручную ");
    EXPECT_EQ(Items(window->mnView), QStringList({"acMainView", "-", "acGraphView", "-", "acPreviwSilBin", "-",
                                         "acPreview", "acPevewErr", "acPrevewSelTemp", "-", "acDebug"}));
    EXPECT_EQ(Items(window->mnHelp), QStringList({"acAbout"}));
    EXPECT_EQ(Items(window->pmArcTM), QStringList({"acDelTM", "-", "acCheckSpeed"}));
    // The pmArcTM separator exists but is hidden.
    EXPECT_FALSE(window->pmArcTM->actions()[1]->isVisible());
    EXPECT_EQ(Items(window->pmDetalTIT), QStringList({"acTITParam", "-", "acMaxT", "asPrecision"}));
}

// Every menu is reached from the keyboard: the titles of the menu bar and of the submenus carry
// underlined letters, different within one menu, and F10 opens the first menu of the bar.
TEST_F(MainWindowTest, MenusAreReachedFromTheKeyboard)
{
    auto window = MakeWindow();
    // Only items that open a submenu contribute a letter; plain actions are left out.
    const auto mnemonics = [](const QList<QAction*>& items) {
        QStringList letters;
        for (QAction* item : items)
            if (item->menu())
                letters << QKeySequence::mnemonic(item->text()).toString();
        return letters;
    };
    // The letters must differ within one menu only: "Alt+С" appears both on the bar and in
    // mnExchange.
    EXPECT_EQ(mnemonics(window->MainMenu1->actions()), QStringList({"Alt+Ф", "Alt+О", "Alt+Н", "Alt+Э", "Alt+С"}));
    EXPECT_EQ(mnemonics(window->mnExchange->actions()), QStringList({"Alt+С"}));
    EXPECT_EQ(mnemonics(window->mnSettings->actions()), QStringList({"Alt+У", "Alt+О", "Alt+П"}));

    window->show();
    // The window is shown and events processed so the window-context shortcut can act.
    QCoreApplication::processEvents();
    const auto* f10 = window->findChild<QShortcut*>(QStringLiteral("scMenuBar"));
    ASSERT_NE(f10, nullptr);
    EXPECT_EQ(f10->key(), QKeySequence(Qt::Key_F10));
    EXPECT_EQ(f10->context(), Qt::WindowShortcut);
    // The shortcut is fired by emitting activated directly, with no key event. The const_cast is
    // needed because f10 was taken as a pointer to const.
    emit const_cast<QShortcut*>(f10)->activated();
    EXPECT_EQ(window->MainMenu1->activeAction(), window->mnFile->menuAction());
    EXPECT_TRUE(window->mnFile->isVisible());
    window->mnFile->hide();

    // While a pass has the menu switched off, F10 opens nothing.
    window->EnableMainMenu(false);
    // The active action is cleared first, so a null after the emit means F10 opened nothing, not
    // that File stayed open from before.
    window->MainMenu1->setActiveAction(nullptr);
    emit const_cast<QShortcut*>(f10)->activated();
    EXPECT_EQ(window->MainMenu1->activeAction(), nullptr);
    // The menu is switched back on before the window is destroyed.
    window->EnableMainMenu(true);
}

TEST_F(MainWindowTest, AdministratorRulesDecideTheConfigurationActions)
{
    auto window = MakeWindow();
    TUser admin("Admin", "1"), operatorUser("Оператор", "0");
    const std::vector<QAction*> adminOnly = {window->acParamCom, window->ac485, window->acEcho, window->acMaxT,
        window->acSetProp, window->acHardCnfg, window->acControllers, window->acExecProc, window->acSelExportDB,
        window->acEdit};

    // Admin, operator and no user at all. The null pointer is cast so the list has one element
    // type.
    for (TUser* user : {&admin, &operatorUser, static_cast<TUser*>(nullptr)}) {
        window->CurrentUser = user;
        const bool isAdmin = user && user->IsAdmin;
        // The enabling rules are applied on idle, so each user change needs a run before the
        // check.
        RunIdle();
        for (QAction* action : adminOnly)
            EXPECT_EQ(action->isEnabled(), isAdmin) << action->objectName().toStdString();
        EXPECT_EQ(window->miReportTimeManual->isVisible(), isAdmin);
        // acTimePeriod stays hidden for every case, the administrator included.
        EXPECT_FALSE(window->acTimePeriod->isVisible());
        // The user menu and the login have no rule.
        EXPECT_TRUE(window->acSelUser->isEnabled());
        EXPECT_TRUE(window->N55->isEnabled());
    }
    // The window outlives admin and operatorUser, so the pointer is cleared before they go out of
    // scope.
    window->CurrentUser = nullptr;
}

TEST_F(MainWindowTest, RulesWithoutAPortOrData)
{
    auto window = MakeWindow();
    // One idle run applies the rules to the window as it started: no port and no data file.
    RunIdle();
    // No port, no "no_com": no pass can start; no data file: nothing to save or clear.
    EXPECT_FALSE(window->acFullExchg->isEnabled());
    EXPECT_FALSE(window->acSelectExchg->isEnabled());
    EXPECT_FALSE(window->acMB->isEnabled());
    EXPECT_FALSE(window->acSaveDAT->isEnabled());
    EXPECT_FALSE(window->acClearRetro->isEnabled());
    EXPECT_FALSE(window->acPreview->isEnabled());
    EXPECT_FALSE(window->acDelTM->isEnabled());
    EXPECT_FALSE(window->acTITParam->isEnabled());
    EXPECT_FALSE(window->acPrintGraph->isEnabled());
    EXPECT_TRUE(window->acOpenDAT->isEnabled());
    EXPECT_FALSE(window->acDebug->isVisible());

    // Execute runs the action as if the operator chose it. acPrintGraph then becomes enabled with
    // no data file, so its rule depends on the page shown.
    window->Execute(window->acGraphView);
    RunIdle();
    EXPECT_EQ(window->pcMain->currentWidget(), window->tsGraph);
    EXPECT_TRUE(window->acPrintGraph->isEnabled());
}

TEST_F(MainWindowTest, WithoutAPortAPassCanStartInTheNoPortMode)
{
    // Upper-case "NO_COM" still enables the pass actions, and "debug" makes acDebug visible.
    auto window = MakeWindow({"NO_COM", "debug"});
    RunIdle();
    EXPECT_TRUE(window->acFullExchg->isEnabled());
    EXPECT_TRUE(window->acSelectExchg->isEnabled());
    EXPECT_TRUE(window->acMB->isEnabled());
    EXPECT_TRUE(window->acDebug->isVisible());
}

TEST_F(MainWindowTest, PageActionsAreOneRadioGroupAndDebugHasNoCheck)
{
    auto window = MakeWindow({"debug"});
    EXPECT_TRUE(window->acMainView->isChecked());
    window->Execute(window->acGraphView);
    EXPECT_TRUE(window->acGraphView->isChecked());
    EXPECT_FALSE(window->acMainView->isChecked());
    // acDebug switches to the debug page yet stays unchecked, outside the radio group.
    window->Execute(window->acDebug);
    EXPECT_EQ(window->pcMain->currentWidget(), window->tsDebug);
    EXPECT_FALSE(window->acDebug->isChecked());
    window->Execute(window->acMainView);
    EXPECT_EQ(window->pcMain->currentWidget(), window->tsMain);
    EXPECT_TRUE(window->acMainView->isChecked());
    EXPECT_FALSE(window->acGraphView->isChecked());

    // The report menu is disabled while the preview page shows. Without a chosen poll there is
    // no report to show there, and the operator who chose the page is told so.
    modal.ThenAnswer(QMessageBox::Ok);
    // The page is changed on the tab widget directly, not through an action, and the window still
    // reacts.
    window->pcMain->setCurrentWidget(window->tsPreView);
    RunIdle();
    EXPECT_EQ(modal.questions, std::vector<QString>{QStringLiteral("Не выбрано время опроса")});
    EXPECT_FALSE(window->mnReport->menuAction()->isEnabled());
    window->pcMain->setCurrentWidget(window->tsMain);
    RunIdle();
    EXPECT_TRUE(window->mnReport->menuAction()->isEnabled());
}

TEST_F(MainWindowTest, EnableMainMenuSwitchesEveryTopLevelItem)
{
    auto window = MakeWindow();
    // Every top-level item follows the flag, both off and back on.
    window->EnableMainMenu(false);
    for (QAction* menu : window->MainMenu1->actions())
        EXPECT_FALSE(menu->isEnabled());
    window->EnableMainMenu(true);
    for (QAction* menu : window->MainMenu1->actions())
        EXPECT_TRUE(menu->isEnabled());
}

TEST_F(MainWindowTest, IdleShowsTheErrorListOnlyWhileItHoldsLinesAndFillsTheStatusPanels)
{
    auto window = MakeWindow();
    // The error list must show only while it holds lines, checked after each idle run.
    RunIdle();
    EXPECT_FALSE(window->lbErr->isVisibleTo(window.get()));
    window->lbErr->addItem("Тайм-аут при приёме");
    RunIdle();
    EXPECT_TRUE(window->lbErr->isVisibleTo(window.get()));
    window->lbErr->clear();
    RunIdle();
    EXPECT_FALSE(window->lbErr->isVisibleTo(window.get()));

    // With no air sensor configured the air panel reads "не контроллируется", and the maximum
    // shows 30°C without a settings file, against 35 in the status bar test.
    EXPECT_EQ(window->sbAirTempPanels[1]->Text(), "не контроллируется");
    EXPECT_EQ(window->sbAirTempPanels[3]->Text(), "30°C");
}

TEST_F(MainWindowTest, TheWheelScrollsTheBoard)
{
    auto window = MakeWindow();
    // The board is made taller than the viewport, and the range is set explicitly, so the scroll
    // result does not depend on layout.
    window->BinPanel->setMinimumHeight(5000);
    window->resize(800, 600);
    window->spGrid->resize(400, 300);
    QScrollBar* bar = window->spGrid->verticalScrollBar();
    bar->setRange(0, 4000);
    bar->setValue(1000);
    // One wheel notch upward: an angle delta of 120.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->spGrid->viewport(), &wheel);
    // One notch moves the board up by 120 pixels, from 1000 to 880.
    EXPECT_EQ(bar->value(), 880);
}

TEST_F(MainWindowTest, ClosingIsRefusedWhileAPassRuns)
{
    auto window = MakeWindow();
    // A pass created but not ended counts as running.
    ASSERT_TRUE(window->Monitor.Passes.Create(window->Settings, {}));   // a pass made, not yet ended
    modal.ThenAnswer(QMessageBox::Ok);
    window->show();
    // The close is refused and the window stays shown, after the one queued message box.
    window->close();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(modal.questions.size(), 1u);
    EXPECT_EQ(modal.questions[0], "Сначала нужно остановить опрос");
    // Release ends the pass, so the second close goes through.
    window->Monitor.Passes.Release();
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, UnsavedReadingsWithoutADataFileAreOfferedAFile)
{
    struct Case {
        QStringList words;
        bool askExpected;
        QMessageBox::StandardButton answer;
        bool saveAsExpected;
    };
    // Asked and answered Yes: Save As runs. Asked and answered No: nothing is saved and the window
    // still closes. With "autosave": nothing is asked and Save As runs at once.
    const Case cases[] = {
        {{}, true, QMessageBox::Yes, true},
        {{}, true, QMessageBox::No, false},
        {{"autosave"}, false, QMessageBox::NoButton, true},
    };
    for (const Case& c : cases) {
        auto window = MakeWindow(c.words);
        window->show();
        int saveAs = 0, save = 0;
        window->aList.SetWork(window->acSaveAsDAT, [&] {
            ++saveAs;
            window->Modified = false;   // the file chosen took them
        });
        window->aList.SetWork(window->acSaveDAT, [&] { ++save; });
        window->Modified = true;
        // modal outlives every case's window, so questions from an earlier case are cleared.
        modal.questions.clear();
        if (c.askExpected)
            modal.ThenAnswer(c.answer);
        window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(modal.questions.size(), c.askExpected ? 1u : 0u);
        if (c.askExpected) {
            EXPECT_EQ(modal.questions[0], "Результаты измерений не сохранены в архивном файле!\r\n\r\nСохранить?");
        }
        EXPECT_EQ(saveAs, c.saveAsExpected ? 1 : 0);
        // With no data file set, the plain save is never used.
        EXPECT_EQ(save, 0);
    }
}

// Asked to close from outside (the session ends), the window asks nothing; readings without a
// data file to go to are written to a file of their own, and the error list says so.
TEST_F(MainWindowTest, AClosingFromOutsideAsksNothing)
{
    auto window = MakeWindow();
    window->show();
    int saves = 0;
    window->aList.SetWork(window->acSaveAsDAT, [&] { ++saves; });
    window->aList.SetWork(window->acSaveDAT, [&] { ++saves; });
    window->Modified = true;
    // An empty data file is the precondition for the separate-file write below.
    ASSERT_TRUE(window->Settings.DataFile.isEmpty());

    // The helper returns true once the window has closed.
    EXPECT_TRUE(CloseFromOutsideAndWait(*window));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(modal.questions.empty());
    EXPECT_EQ(saves, 0);
    // Two lines, the newest first. The separate-file line in item 0 is red.
    ASSERT_EQ(window->lbErr->count(), 2);
    EXPECT_TRUE(window->lbErr->item(1)->text().endsWith(" : Результаты измерений не сохранены: файл данных не задан"));
    EXPECT_TRUE(window->lbErr->item(0)->text().contains(" : Результаты измерений записаны в отдельный файл \""
                                                        + folders.Home() + "/Несохранённые показания "));
    EXPECT_EQ(window->lbErr->item(0)->foreground().color(), QColor(Qt::red));
    bool again = false;
    // A second request while the window is closing must never run its callback.
    window->CloseFromOutside([&again] { again = true; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(again) << "a second request while closing changes nothing";
}

TEST_F(MainWindowTest, LogLinesShowOnTheDebugPageAndRedOnesInTheErrorList)
{
    auto quiet = MakeWindow();
    quiet->Monitor.Log.Post(QStringLiteral("Тайм-аут при приёме"), kLogError);
    QCoreApplication::processEvents();
    EXPECT_EQ(quiet->lbMsg->count(), 0);   // no debug page without "debug"
    EXPECT_EQ(quiet->lbErr->count(), 0);   // the error list is switched off

    auto debug = MakeWindow({"debug"});
    // The error list is switched on so that lines in the error colour reach it.
    debug->acShowErr->setChecked(true);
    debug->Monitor.Log.Post(QStringLiteral("Опрос завершен"), kLogSent);
    debug->Monitor.Log.Post(QStringLiteral("Тайм-аут при приёме"), kLogError);
    QCoreApplication::processEvents();
    ASSERT_EQ(debug->lbMsg->count(), 2);
    EXPECT_TRUE(debug->lbMsg->item(0)->text().endsWith(" : Тайм-аут при приёме"));   // the newest on top
    EXPECT_EQ(debug->lbMsg->item(0)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(debug->lbMsg->item(1)->foreground().color(), QColor(Qt::blue));
    // Only the error-colour line reaches lbErr; the blue one stays on the debug page.
    ASSERT_EQ(debug->lbErr->count(), 1);
    EXPECT_TRUE(debug->lbErr->item(0)->text().endsWith("Тайм-аут при приёме"));
}

} // namespace
