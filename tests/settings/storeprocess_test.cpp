// The user's file under several processes: writers at the same time, and
// writers killed at any moment.

#include "settings/registry.h"
#include "support/storefolders.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

namespace velliqor {
namespace {

using test::TStoreFolders;

const std::string kUserKey = "HKEY_CURRENT_USER\\Software\\Velliqor";

// Runs `body` in a child process; it exits with 0 when `body` returns and 1
// when it throws. The child never returns into the test runner.
pid_t Spawn(const std::function<void()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int status = 0;
        try {
            body();
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }
    return pid;
}

// The child's exit status, or 128 + the signal that ended it.
int WaitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// "v12", "w1-12": value names of the writers.
std::string ValueName(int writer, int i)
{
    std::string name(writer < 0 ? "v" : "w");
    if (writer >= 0) name.append(std::to_string(writer)).append("-");
    return name.append(std::to_string(i));
}

class StoreProcessTest : public testing::Test {
protected:
    TStoreFolders folders;
};

TEST_F(StoreProcessTest, TwoWritersAtOnceLoseNothing)
{
    constexpr int kCommits = 100;
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = Spawn([&, c] {
            ::close(start[1]);
            char go;
            // Both begin together: the read ends when the parent closes the pipe.
            while (::read(start[0], &go, 1) < 0 && errno == EINTR) {}
            const std::string own = "\\Software\\Velliqor\\Writer" + std::to_string(c);
            for (int i = 0; i < kCommits; ++i) {
                TRegistry registry;
                if (!registry.OpenKey(own)) throw std::runtime_error("open");
                registry.WriteInteger(ValueName(-1, i), i);
                if (!registry.OpenKey("\\Software\\Velliqor\\Shared")) throw std::runtime_error("open");
                registry.WriteString(ValueName(c, i), std::to_string(i));
                if (!registry.Release()) throw std::runtime_error("commit");
            }
        });
        ASSERT_GT(children[c], 0);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t child : children) EXPECT_EQ(WaitFor(child), 0);

    const TRegDocument document = folders.UserDocument();
    const TRegKey* shared = document.FindKey(kUserKey + "\\Shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->Values().size(), 2u * kCommits);
    for (int c = 0; c < 2; ++c) {
        const TRegKey* own = document.FindKey(kUserKey + "\\Writer" + std::to_string(c));
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->Values().size(), static_cast<std::size_t>(kCommits));
        for (int i = 0; i < kCommits; ++i) {
            const TRegValue* value = own->Find(ValueName(-1, i));
            ASSERT_NE(value, nullptr) << "writer " << c << " value " << i;
            EXPECT_EQ(value->Data, DwordData(static_cast<std::uint32_t>(i)));
            const TRegValue* mark = shared->Find(ValueName(c, i));
            ASSERT_NE(mark, nullptr) << "writer " << c << " shared value " << i;
            EXPECT_EQ(mark->Data, std::to_string(i));
        }
    }
}

constexpr int kGenerationValues = 64;

std::string Payload(int generation, int i)
{
    return "generation " + std::to_string(generation) + " value " + std::to_string(i) + std::string(100, '.');
}

void WriteGeneration(TRegistry& registry, int generation)
{
    if (!registry.OpenKey("\\Software\\Velliqor\\Crash")) throw std::runtime_error("open");
    for (int i = 0; i < kGenerationValues; ++i) registry.WriteString(std::to_string(i), Payload(generation, i));
    registry.WriteInteger("Generation", generation);
}

// The generation the file holds, checking that it holds all of it.
int StoredGeneration(const TStoreFolders& folders)
{
    const TRegParseResult parsed = ParseRegText(folders.ReadUser());
    EXPECT_TRUE(parsed.Ok) << "line " << parsed.ErrorLine << ": " << parsed.Error;
    if (!parsed.Ok) return -1;
    const TRegKey* key = parsed.Document.FindKey(kUserKey + "\\Crash");
    EXPECT_NE(key, nullptr);
    if (!key) return -1;
    const TRegValue* stamp = key->Find("Generation");
    EXPECT_NE(stamp, nullptr);
    if (!stamp || stamp->Data.size() != 4) return -1;
    int generation = 0;
    for (int b = 3; b >= 0; --b) generation = (generation << 8) | static_cast<unsigned char>(stamp->Data[b]);
    EXPECT_EQ(key->Values().size(), static_cast<std::size_t>(kGenerationValues + 1));
    for (int i = 0; i < kGenerationValues; ++i) {
        const TRegValue* value = key->Find(std::to_string(i));
        EXPECT_TRUE(value && value->Data == Payload(generation, i)) << "value " << i << " of generation " << generation;
    }
    return generation;
}

TEST_F(StoreProcessTest, AKilledWriterLeavesTheOldOrTheNewFile)
{
    // The kills land within a few commits' time, measured here, so that some
    // come before the child's commit and some after on a fast disk as on a
    // slow one.
    const auto before = std::chrono::steady_clock::now();
    {
        TRegistry registry;
        WriteGeneration(registry, 0);
        ASSERT_TRUE(registry.Release());
    }
    auto window = 4 * (std::chrono::steady_clock::now() - before);
    std::mt19937_64 random(20240502);
    int last = 0;
    int changed = 0;
    for (int round = 0; round < 300; ++round) {
        // The child may commit slower than the parent did: widen the window
        // while no kill has come after a commit.
        if (changed == 0 && round > 0 && round % 20 == 0) window *= 2;
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const int first = last + 1;
        const pid_t child = Spawn([&] {
            ::close(progress[0]);
            for (int generation = first;; ++generation) {
                TRegistry registry;
                WriteGeneration(registry, generation);
                const char ready = 'x';
                if (::write(progress[1], &ready, 1) != 1) throw std::runtime_error("pipe");
                registry.Release();
            }
        });
        ASSERT_GT(child, 0);
        ::close(progress[1]);
        // The child is about to commit; let it run for a random while, from
        // nothing to a few commits' worth, then kill it wherever it is.
        char ready;
        ASSERT_EQ(::read(progress[0], &ready, 1), 1);
        std::this_thread::sleep_for(std::chrono::nanoseconds(
            random() % static_cast<std::uint64_t>(std::chrono::nanoseconds(window).count() + 1)));
        ::kill(child, SIGKILL);
        EXPECT_EQ(WaitFor(child), 128 + SIGKILL);
        ::close(progress[0]);

        const int generation = StoredGeneration(folders);
        ASSERT_FALSE(HasFailure()) << "after round " << round;
        ASSERT_GE(generation, last) << "an older file came back";
        if (generation > last) ++changed;
        last = generation;
    }
    // Kills landed both before and after commits, or the test proved little.
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, 300);

    TRegistry registry;
    WriteGeneration(registry, last + 1);
    ASSERT_TRUE(registry.Release());
    EXPECT_EQ(StoredGeneration(folders), last + 1);
    for (const std::string& name : folders.UserFolderEntries()) {
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name << " was left behind";
    }
}

}  // namespace
}  // namespace velliqor
