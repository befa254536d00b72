// One program per data folder: a second start on the folder of a running program ends with its message and leaves
// the folder as it was; a program that died (kill -9, a power cut) keeps no one out.
#include "core/environment.h"
#include "core/instance_lock.h"
#include "support/core_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QThread>

namespace {

struct OneProgramPerFolder : CoreFixture {
    ~OneProgramPerFolder() override {
        SYS_ReleaseDataRoot();
        for (QProcess* program : {&first, &next}) {
            program->kill();
            program->waitForFinished();
        }
    }

    std::string Root() const { return PathOf("Documents/Quenvar"); }
    std::string LockPath() const { return Root() + "/.quenvar.lock"; }
    std::string PrefsPath() const { return Root() + "/preferences/Prefs.ini"; }

    // The process that the lock file names; 0 without one.
    qint64 LockHolder() const {
        qint64 pid = 0;
        return QLockFile(QString::fromStdString(LockPath())).getLockInfo(&pid, nullptr, nullptr) ? pid : 0;
    }

    // The real program, on this test's home folder, offscreen as the tests are; true once it holds the folder. Its
    // start is waited for, not timed: the limit only keeps a program that never starts from hanging the test.
    bool StartProgram(QProcess& program) {
        program.setProgram(QCoreApplication::applicationDirPath() + "/quenvar");
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start();
        if (!program.waitForStarted())
            return false;
        for (const QDeadlineTimer limit(60'000); !limit.hasExpired(); QThread::msleep(20)) {
            if (program.state() != QProcess::Running)
                return false;
            if (LockHolder() == program.processId())
                return true;
        }
        return false;
    }

    QProcess first;
    QProcess next;
};

TEST_F(OneProgramPerFolder, ASecondStartEndsWithItsMessageAndAKilledProgramKeepsNoOneOut) {
    ASSERT_EQ(SYS_FindDataRoot(), Root());
    std::string settings = ReadFile(SYS_GetAppFolder() + "/Tarnwick.ini");
    settings.replace(settings.find("FW=800"), 6, "FW=912");
    WriteFile(PrefsPath(), settings);
    ASSERT_TRUE(StartProgram(first));

    // This test is the second program: it is refused before it reads or writes anything in the folder.
    EXPECT_EQ(SYS_ClaimDataRoot(Root()), DataRootClaim::HeldByAnother);
    ASSERT_EQ(dialogs.messages.size(), 1U);
    EXPECT_EQ(dialogs.messages[0].caption, "Quenvar");
    EXPECT_EQ(dialogs.messages[0].text, "Quenvar is already running with the settings folder " + Root() + ".");
    EXPECT_EQ(ReadFile(PrefsPath()), settings);
    EXPECT_EQ(LockHolder(), first.processId());
    EXPECT_EQ(first.state(), QProcess::Running); // the first runs on

    // Killed, the first leaves its lock behind; the next program takes it over.
    const qint64 killed = first.processId();
    first.kill();
    ASSERT_TRUE(first.waitForFinished());
    ASSERT_EQ(LockHolder(), killed);
    ASSERT_TRUE(StartProgram(next));
    EXPECT_EQ(SYS_ClaimDataRoot(Root()), DataRootClaim::HeldByAnother); // it holds the folder now
    EXPECT_EQ(ReadFile(PrefsPath()), settings);
}

// A lock file that its holder left: what the next start finds after a crash or a power cut.
TEST_F(OneProgramPerFolder, ALockLeftByAProgramThatIsGoneIsTakenOver) {
    QProcess ended;
    ended.start("true", {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 gone = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const qint64 own = QCoreApplication::applicationPid();
    const std::string host =
        QSysInfo::machineHostName().toStdString() + "\n" + QSysInfo::machineUniqueId().toStdString() + "\n";
    const std::string boot = QSysInfo::bootUniqueId().toStdString() + "\n";

    const struct {
        const char* left;
        std::string lock; // process, program, host name, host, boot
    } cases[] = {
        {"by a program that was killed", std::to_string(gone) + "\nquenvar\n" + host + boot},
        {"before a power cut, by a process number that another program has now",
         std::to_string(own) + "\nquenvar\n" + host + "an-earlier-boot\n"},
        {"by a process number that another program has now", std::to_string(own) + "\nquenvar\n" + host + boot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        dialogs.messages.clear();
        WriteFile(LockPath(), c.lock);
        EXPECT_EQ(SYS_ClaimDataRoot(Root()), DataRootClaim::Taken);
        EXPECT_THAT(dialogs.Texts(), IsEmpty());
        EXPECT_EQ(LockHolder(), own);
        SYS_ReleaseDataRoot();
        EXPECT_FALSE(QFile::exists(QString::fromStdString(LockPath())));
    }
}

// Where no lock can be made, the program runs as it did before there was one, and says nothing.
TEST_F(OneProgramPerFolder, AFolderThatCannotHoldALockLeavesTheProgramUnguarded) {
    WriteFile(PathOf("not a folder"), "x");
    EXPECT_EQ(SYS_ClaimDataRoot(PathOf("not a folder")), DataRootClaim::Unguarded);
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
}

} // namespace
