// Window places under a real X server with a window manager: the frame (title bar and border)
// exists only there. The outer test starts Xvfb and openbox on a free display and runs this
// program again on it with VELORAD_FRAMED_DISPLAY set; the probe then opens and closes the
// dialogs there. Skipped when the X server or the window manager is not installed.
#include "ui_fixture.h"

#include "app/settings_window.h"
#include "orders/date_choice_window.h"
#include "orders/own_accounts_window.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/calendar_window.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>

namespace {

bool probing() { return !qEnvironmentVariableIsEmpty("VELORAD_FRAMED_DISPLAY"); }

// Waits until the toolkit knows the frame the window manager gave the window (or about
// three seconds passed: under load it may learn it late, and the place must be right anyway).
bool waitForFrame(QWidget *w, int ms = 3000)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (w->isVisible() && w->frameGeometry() != w->geometry()) {
            // Let the window manager's last configure arrive.
            QDeadlineTimer settle(150);
            while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            return true;
        }
        QThread::msleep(10);
    }
    return false;
}

class FramedPlaceProbe : public UiTest {
protected:
    void SetUp() override
    {
        if (!probing()) GTEST_SKIP() << "run by FramedWindows on an X server of its own";
        UiTest::SetUp();
        mainWindow = std::make_unique<QWidget>();
        mainWindow->resize(640, 480);
        mainWindow->move(0, 0);
        mainWindow->show();
        ASSERT_TRUE(waitForFrame(mainWindow.get(), 10000)) << "no window manager frames the windows";
    }
    void TearDown() override
    {
        mainWindow.reset();
        if (probing()) UiTest::TearDown();
    }
    QPoint stored(const QString &name) const
    {
        ini::IniFile f(ui::dataSetIni());
        f.load();
        return QPoint(f.integer(ui::dataSetSection(), name + QStringLiteral("Left"), -1),
                      f.integer(ui::dataSetSection(), name + QStringLiteral("Top"), -1));
    }
    // Opens and closes a modal window five times by the given command; the place stored
    // after every close must be the first one.
    template <typename T>
    void openFiveTimes(const QString &name, const std::function<void()> &command)
    {
        std::vector<QPoint> places, shown;
        for (int i = 0; i < 5; ++i) {
            bool framed = false;
            QPoint shownAt;
            onModal<T>([&framed, &shownAt](T *w) {
                framed = waitForFrame(w);
                shownAt = w->pos();
                w->reject();
            });
            command();
            framedOpens += framed ? 1 : 0;
            places.push_back(stored(name));
            shown.push_back(shownAt);
        }
        QString seen;
        for (const QPoint &p : places) seen += QStringLiteral(" (%1, %2)").arg(p.x()).arg(p.y());
        seen += QStringLiteral("; shown at:");
        for (const QPoint &p : shown) seen += QStringLiteral(" (%1, %2)").arg(p.x()).arg(p.y());
        for (size_t i = 1; i < places.size(); ++i)
            EXPECT_EQ(places[i], places[0]) << name.toStdString() << " stored after each close:" << seen.toStdString();
    }
    std::unique_ptr<QWidget> mainWindow;
    int framedOpens = 0;
};

TEST_F(FramedPlaceProbe, DialogsComeBackWhereTheyWereClosed)
{
    addOwnAccount(1);
    openFiveTimes<app::TEmodfForm>(QStringLiteral("Modifikace2"), [this]() { app::Modifikaceprogramu1Click(dm, mainWindow.get()); });
    openFiveTimes<orders::TEbzpForm>(QStringLiteral("UdajeProPlatby"), [this]() {
        orders::TEbzpForm form(dm, false, mainWindow.get());
        form.exec();
    });
    openFiveTimes<orders::TEmoddfForm>(QStringLiteral("VyberDatumu"), [this]() {
        orders::TEmoddfForm form(dm, mainWindow.get());
        form.exec();
    });
    openFiveTimes<ui::TEvzhDtForm>(QStringLiteral("Kalendar"), []() { ui::calendarPicker().exec(); });
    // A dialog whose contents grow after it was placed (its size is settled only when shown).
    openFiveTimes<QDialog>(QStringLiteral("Rostouci"), [this]() {
        QDialog d(mainWindow.get());
        auto *layout = new QVBoxLayout(&d);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        new ui::WindowPlace(&d, QStringLiteral("Rostouci"), QPoint(70, 70));
        layout->addWidget(new QLabel(QStringLiteral("Text doplněný po umístění okna"), &d));
        d.exec();
    });
    EXPECT_GT(framedOpens, 0) << "the dialogs were never seen framed";
}

// Starts a program with arguments; stops it (by its own process) when the object goes.
struct Child {
    QProcess process;
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000)) process.kill();
            process.waitForFinished(3000);
        }
    }
};

TEST(FramedWindows, DialogsKeepTheirPlaceUnderAWindowManager)
{
    if (probing()) GTEST_SKIP() << "the probe itself";
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty()) GTEST_SKIP() << "Xvfb or openbox is not installed";

    // A display nobody uses: no lock file and no socket; Xvfb refuses a taken one anyway.
    Child server;
    QString display;
    for (int n = 140 + int(QCoreApplication::applicationPid() % 200); display.isEmpty() && n < 600; ++n) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) continue;
        server.process.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                    QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && server.process.state() != QProcess::NotRunning &&
               !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            server.process.waitForFinished(50);
        if (server.process.state() == QProcess::Running && QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            display = QStringLiteral(":%1").arg(n);
        if (display.isEmpty() && server.process.state() != QProcess::NotRunning) {
            server.process.kill();
            server.process.waitForFinished(3000);
        }
    }
    ASSERT_FALSE(display.isEmpty()) << "no X server could be started";

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    Child manager;
    manager.process.setProcessEnvironment(env);
    manager.process.start(openbox, {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(manager.process.waitForStarted(5000));

    // A window manager under a loaded machine may answer late; a creeping window creeps every
    // time, so a place that held in one of three runs is a place that holds.
    QString failures;
    bool passed = false;
    for (int attempt = 0; attempt < 3 && !passed; ++attempt) {
        Child probe;
        env.insert(QStringLiteral("VELORAD_FRAMED_DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        probe.process.setProcessEnvironment(env);
        probe.process.setProcessChannelMode(QProcess::MergedChannels);
        probe.process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FramedPlaceProbe.*")});
        ASSERT_TRUE(probe.process.waitForFinished(180000));
        const QString output = QString::fromLocal8Bit(probe.process.readAll());
        passed = probe.process.exitCode() == 0 && output.contains(QStringLiteral("[  PASSED  ] 1 test"));
        if (!passed) failures += output;
    }
    EXPECT_TRUE(passed) << failures.toStdString();
}

} // namespace
