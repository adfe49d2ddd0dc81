// RK40Win's dialogs at the default font: each text that the style cuts at
// the edge of its room (a group title, a button's caption, a list row) has
// room for the whole of it, on every page the operator can bring forward.
#include "app/newdata/customlayoutpage.h"
#include "app/newdata/neweditform.h"
#include "app/settings/configform.h"
#include "document/editdocument.h"
#include "document/settings.h"
#include "printer/widgets/adjustdialog.h"
#include "printer/widgets/printstartdialog.h"
#include "support/fakeprompts.h"
#include "support/textroom.h"

#include <QCheckBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace rk::test {
namespace {

// Shows the page as the operator brings it forward, laid out.
void Bring(QWidget& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
}

template <class Control> void ExpectWholeOn(const QWidget& page) {
    for (const Control* c : page.findChildren<Control*>())
        if (c->isVisibleTo(&page)) {
            EXPECT_TRUE(ShowsWhole(*c)) << c->objectName().toStdString();
        }
}

// Brings each page forward in turn, as the operator does.
template <class Control> void ExpectWholeOnEveryPage(QTabWidget& pages) {
    for (int i = 0; i < pages.count(); ++i) {
        SCOPED_TRACE(pages.tabText(i).toStdString());
        pages.setCurrentIndex(i);
        QCoreApplication::processEvents();
        ExpectWholeOn<Control>(*pages.currentWidget());
    }
}

TEST(WholeTextsTest, SettingsGroupTitles) {
    TConfigForm form({}, nullptr);
    Bring(form);
    ExpectWholeOnEveryPage<QGroupBox>(*form.PageCtl);
}

TEST(WholeTextsTest, CustomLayoutButtons) {
    FakePrompts prompts;
    Settings settings;
    TNewEditForm form(settings);
    form.CBoxCustom->setChecked(true);
    form.PageCtl->setCurrentWidget(form.CustomSheet);
    Bring(form);
    TCustomLayoutPage& page = *form.CustomPage;
    for (int i = 0; i < page.ToolPageCtl->count(); ++i) {
        SCOPED_TRACE(i);
        page.ToolPageCtl->setCurrentIndex(i);
        QCoreApplication::processEvents();
        ExpectWholeOn<QPushButton>(page);
    }
}

TEST(WholeTextsTest, PrintStartGroupTitles) {
    FakePrompts prompts;
    Settings settings;
    EditDocument document(settings, nullptr);
    document.SetWorkType(wtTube);
    document.AppendLastPole(false);
    TPrintStartDialog dialog(document, settings);
    Bring(dialog);
    ExpectWholeOnEveryPage<QGroupBox>(*dialog.Pages);
}

TEST(WholeTextsTest, MaintenanceGroupTitles) {
    FakePrompts prompts;
    TAdjustDialog dialog([](SensorBytes&) { return 0; });
    dialog.ListPorts = [] { return std::vector<std::filesystem::path>{"/dev/ttyS0"}; };
    dialog.ProbePort = [](const std::filesystem::path&) { return true; };
    dialog.Page->setCurrentWidget(dialog.WinStatePage);
    Bring(dialog);
    ExpectWholeOn<QGroupBox>(*dialog.WinStatePage);
}

TEST(WholeTextsTest, MaintenancePortList) {
    FakePrompts prompts;
    TAdjustDialog dialog([](SensorBytes&) { return 0; });
    // A port reached through its adapter's stable name.
    dialog.ListPorts = [] {
        return std::vector<std::filesystem::path>{
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "/dev/ttyS0"};
    };
    dialog.ProbePort = [](const std::filesystem::path&) { return true; };
    dialog.Page->setCurrentWidget(dialog.WinStatePage);
    Bring(dialog);
    ASSERT_EQ(dialog.PortList->count(), 2);
    EXPECT_TRUE(ShowsWhole(*dialog.PortList));
}

} // namespace
} // namespace rk::test
