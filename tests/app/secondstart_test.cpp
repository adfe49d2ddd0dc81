// A second start of RK40Win: it hands its file over to the running
// instance as an absolute path, or says that the program runs already when
// it has none, and ends with code 1. The program runs as a child process on
// the offscreen platform, where messages go to stderr.
#include "platform/singleinstance.h"

#include "support/tempdir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace rk {
namespace {

const QString kAlreadyRunning = QStringLiteral("[Error] アプリケーションは既に実行されています");

class SecondStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(runtime);
        std::filesystem::create_directories(work);
        previous_ = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override {
        if (previous_.empty())
            ::unsetenv("XDG_RUNTIME_DIR");
        else
            ::setenv("XDG_RUNTIME_DIR", previous_.c_str(), 1);
    }

    std::unique_ptr<QProcess> Start(const QStringList& args) {
        auto p = std::make_unique<QProcess>();
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
        env.insert("TMPDIR", QString::fromStdString(work.string()));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(QString::fromStdString(work.string()));
        p->start(QStringLiteral(RK40WIN_PATH), args);
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }
    // Runs a second start to its end.
    int Run(const QStringList& args, QString* err) {
        auto p = Start(args);
        EXPECT_TRUE(p->waitForFinished(10000));
        *err = QString::fromLocal8Bit(p->readAllStandardError());
        return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    }

    test::TempDir dir;
    std::filesystem::path runtime = dir / "run";
    std::filesystem::path work = dir / "work";

private:
    std::string previous_;
};

TEST_F(SecondStartTest, WithoutAFileItSaysSoAndAsksTheFirstToComeForward) {
    SingleInstance first;
    ASSERT_TRUE(first.Acquire());
    QString err;
    EXPECT_EQ(Run({}, &err), 1);
    EXPECT_TRUE(err.contains(kAlreadyRunning)) << err.toStdString();
    EXPECT_EQ(first.TakeMessage(), std::optional<std::string>(""));
}

TEST_F(SecondStartTest, WithAFileItHandsOverTheAbsolutePathSilently) {
    SingleInstance first;
    ASSERT_TRUE(first.Acquire());
    QString err;
    EXPECT_EQ(Run({"sub/data.rvf"}, &err), 1);
    EXPECT_FALSE(err.contains(kAlreadyRunning)) << err.toStdString();
    EXPECT_EQ(first.TakeMessage(), std::optional<std::string>((work / "sub/data.rvf").string()));
}

TEST_F(SecondStartTest, ARunningProgramOpensTheFileHandedOver) {
    auto program = Start({});
    // The first instance listens once it has the lock.
    SingleInstance probe;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(probe.SocketPath()) && std::chrono::steady_clock::now() < deadline)
        QThread::msleep(20);
    ASSERT_TRUE(std::filesystem::exists(probe.SocketPath()));

    QString err;
    EXPECT_EQ(Run({"missing.rvf"}, &err), 1);
    // The file does not exist: the running program's failure message names
    // the path it was given, resolved in the second start's folder.
    const QString expected = QStringLiteral("ファイル \"%1\" の読込に失敗しました。")
                                 .arg(QString::fromStdString((work / "missing.rvf").string()));
    QString seen;
    while (!seen.contains(expected) && std::chrono::steady_clock::now() < deadline) {
        program->waitForReadyRead(100);
        seen += QString::fromLocal8Bit(program->readAllStandardError());
    }
    EXPECT_TRUE(seen.contains(expected)) << seen.toStdString();
    program->kill();
    program->waitForFinished(5000);
}

TEST_F(SecondStartTest, TheLockGoesWithTheProgramThatHeldIt) {
    {
        SingleInstance gone;
        ASSERT_TRUE(gone.Acquire());
    }
    SingleInstance next;
    EXPECT_TRUE(next.Acquire());
    SingleInstance third;
    EXPECT_FALSE(third.Acquire());
    EXPECT_TRUE(third.Send("x"));
    EXPECT_EQ(next.TakeMessage(), std::optional<std::string>("x"));
}

} // namespace
} // namespace rk
