#pragma once
// Standard input for the tests of its readers: a pipe whose writer sends its
// data and then stays silent with its end open, as a program upstream that
// has nothing to say for a while, and the redirect of standard input.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace velliqor::test {

class THeldPipe {
public:
    // The writer holds its end open after `data` until Release or, so that
    // a reader that cannot give up fails its test instead of hanging it, for
    // ten seconds at most. The reader is to take all of `data`: what the
    // pipe cannot hold keeps the writer, and so the end of this object,
    // waiting.
    explicit THeldPipe(std::string data);
    ~THeldPipe();
    THeldPipe(const THeldPipe&) = delete;
    THeldPipe& operator=(const THeldPipe&) = delete;

    int ReadEnd() const { return fds_[0]; }
    // The writer closes its end now.
    void Release();
    // The writer has closed its end: a reader that ended since may have
    // ended by the end of the data rather than by giving up.
    bool WriterClosed() const;
    // The writer has put all of the data into the pipe, and the reader has
    // taken all of it out: what the reader waits for now is the silence.
    bool Drained() const;

private:
    std::string data_;
    int fds_[2] = {-1, -1};
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    bool closed_ = false;
    bool written_ = false;
    std::thread writer_;
};

// Standard input reads from `fd` while this lives.
class TStandardInputFrom {
public:
    explicit TStandardInputFrom(int fd);
    ~TStandardInputFrom();
    TStandardInputFrom(const TStandardInputFrom&) = delete;
    TStandardInputFrom& operator=(const TStandardInputFrom&) = delete;

private:
    int saved_;
};

}  // namespace velliqor::test
