/*
 * Tests the curl downloader end to end against small HTTP servers running inside the test. A test
 * creates tasks, pumps processEvents() until none is left, and then examines what the callbacks
 * recorded and which files exist. Much of it turns on the temporary file: data collects there, the
 * final name appears only on success, and a later task resumes from what was kept. The last tests
 * check path handling, the suffix rule and the chunk buffer without a server.
 */
#include "network/DownloaderCurl.h"

#include "network/DownloadTaskWrapper.h"
#include "network/DownloaderCurlImpl.h"
#include "network/LocalHttpServer.h"
#include "network/NetworkTestEnvironment.h"
#include "storage/FileUtils.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace network {
namespace {

using test::LocalHttpServer;

// 1,000 bytes that differ from one position to the next.
std::string payload()
{
    // Stepping by 7 through 26 letters gives a, h, o, v, c and so on, repeating only after 26
    // bytes. Data joined at the wrong offset, such as 400, therefore does not match by accident.
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>('a' + (i * 7) % 26);
    return bytes;
}

// Serves payload() at "/file"; requests with a Range get 206 and the rest. While
// `cutAfter` is positive, a request without Range gets that many bytes and then the
// connection closes; `ignoreRange` answers every request with the whole file.
struct FileServer {
    std::atomic<int> cutAfter{0};  // set by the test while the server thread answers
    bool ignoreRange = false;
    // Declared last, so the fields its handler reads exist before the server starts and outlast it
    // when the struct is destroyed.
    LocalHttpServer server{[this](const LocalHttpServer::Request& request,
                                  LocalHttpServer::Connection& out) { answer(request, out); }};

    void answer(const LocalHttpServer::Request& request, LocalHttpServer::Connection& out)
    {
        const std::string file = payload();
        if (request.path != "/file") {
            out.send(LocalHttpServer::response(404, "no such file"));
            return;
        }
        auto range = request.headers.find("range");
        if (range != request.headers.end() && !ignoreRange) {
            // Skips the six characters of "bytes="; the number ends at the dash, so "bytes=400-"
            // gives 400.
            const std::size_t from = std::strtoul(range->second.c_str() + 6, nullptr, 10);  // "bytes=N-"
            out.send(LocalHttpServer::response(
                206, file.substr(from),
                {"Content-Range: bytes " + std::to_string(from) + "-999/1000"}));
        } else if (cutAfter > 0) {
            // Announces the full 1000 bytes although fewer follow. Without that length, closing
            // the connection would be a normal end of the body and the client could not notice the
            // cut.
            out.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" +
                     file.substr(0, static_cast<std::size_t>(cutAfter)));
        } else {
            out.send(LocalHttpServer::response(200, file));
        }
    }
};

// One call of the finish callback, copied so that it can be examined after the task and its
// downloader are gone.
struct Finished {
    std::string identifier;
    int code;
    int internalCode;
    std::string text;
};

// Records what the callbacks report and gives each test its own directory. The records pile up
// across downloaders, so tests that loop clear the ones they look at.
class DownloaderCurlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::useNoProxy();
        // An array rather than a literal, because mkdtemp writes the chosen name into it.
        char pattern[] = "/tmp/downloader-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory = std::string(pattern) + "/";
        // Shorter than the 10 s limit of runToEnd(), so a stalled transfer ends as a failed task
        // and not as an abandoned loop.
        hints.timeoutInSeconds = 5;
    }

    void TearDown() override { std::system(("rm -rf '" + directory + "'").c_str()); }

    // A downloader whose callbacks record into this fixture.
    std::unique_ptr<DownloaderCurl> makeDownloader()
    {
        // The callbacks hold a pointer to the fixture, so the downloader must not outlive it. The
        // hints are passed here, and a test that changes them has to do so before this call.
        auto downloader = std::make_unique<DownloaderCurl>(hints);
        downloader->onTaskProgress = [this](const DownloadTask&, std::int64_t received,
                                            std::int64_t total, std::int64_t expected,
                                            const DownloaderCurl::TransferFunction& transfer) {
            progress.push_back({received, total, expected});
            // The function is empty when there is nothing to hand over. Otherwise only the count
            // it returns is appended, so an unused tail of the buffer never reaches `memory`.
            if (transfer) {
                std::vector<char> buffer(static_cast<std::size_t>(received));
                const std::int64_t copied = transfer(buffer.data(), received);
                memory.append(buffer.data(), static_cast<std::size_t>(copied));
            }
        };
        downloader->onTaskFinish = [this](const DownloadTask& task, int code, int internal,
                                          const std::string& text, std::vector<unsigned char>&) {
            finished.push_back({task.identifier, code, internal, text});
        };
        return downloader;
    }

    // Processes events until every task has ended (at most 10 s).
    void runToEnd(DownloaderCurl& downloader)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // A positive result means tasks are still running. Reaching the deadline is not reported
        // here; it shows in the callers' checks on the number of finished tasks.
        while (downloader.processEvents(0.05) > 0 && std::chrono::steady_clock::now() < deadline) {
        }
    }

    std::string contents(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        // A marker instead of an empty string, so that tests can tell an absent file from an empty
        // one.
        if (!in) return "<missing>";
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    struct Progress {
        std::int64_t received, total, expected;
    };

    // Ends with a slash, so file names are appended directly.
    std::string directory;
    DownloaderHints hints;
    std::vector<Progress> progress;
    std::vector<Finished> finished;
    std::string memory;
};

TEST_F(DownloaderCurlTest, data_task_hands_its_bytes_over_through_the_transfer_function)
{
    FileServer files;
    auto downloader = makeDownloader();
    ASSERT_NE(downloader->createDownloadDataTask(files.server.url("/file"), "data"), nullptr);
    runToEnd(*downloader);
    // The pieces handed over during the transfer must join up to the whole file, without gaps or
    // repeats.
    EXPECT_EQ(memory, payload());
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().total, 1000);
    EXPECT_EQ(progress.back().expected, 1000);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].identifier, "data");
    EXPECT_EQ(finished[0].code, DownloaderCurl::ERROR_NO_ERROR);
}

TEST_F(DownloaderCurlTest, file_task_renames_the_temporary_file_when_complete)
{
    FileServer files;
    auto downloader = makeDownloader();
    const std::string path = directory + "sub/dir/level.bin";
    ASSERT_NE(downloader->createDownloadFileTask(files.server.url("/file"), path, "file"), nullptr);
    // The temporary file, with its missing parent directories, is there as soon as the task is
    // created, before any event is processed.
    EXPECT_EQ(::access((path + ".tmp").c_str(), F_OK), 0);  // data goes to the temporary name
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
    runToEnd(*downloader);

    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].code, DownloaderCurl::ERROR_NO_ERROR) << finished[0].text;
    EXPECT_EQ(contents(path), payload());
    EXPECT_NE(::access((path + ".tmp").c_str(), F_OK), 0);
    EXPECT_EQ(progress.back().total, 1000);
}

TEST_F(DownloaderCurlTest, an_interrupted_download_resumes_from_its_temporary_file)
{
    // The first pass resumes with a 206 answer that is appended. In the second the server sends
    // the whole file with a 200, and the kept part must be thrown away.
    for (bool ignoreRange : {false, true}) {
        FileServer files;
        files.cutAfter = 400;
        files.ignoreRange = ignoreRange;
        const std::string path = directory + (ignoreRange ? "whole.bin" : "resumed.bin");
        finished.clear();
        {
            // The inner scope destroys the first downloader, so the second has nothing but the
            // file on disk to resume from.
            auto downloader = makeDownloader();
            downloader->createDownloadFileTask(files.server.url("/file"), path);
            runToEnd(*downloader);
        }
        ASSERT_EQ(finished.size(), 1u);
        // A body shorter than announced is a failure, although the status was 200.
        EXPECT_EQ(finished[0].code, DownloaderCurl::ERROR_IMPL_INTERNAL);
        EXPECT_EQ(contents(path), "<missing>");  // nothing truncated under the final name
        EXPECT_EQ(contents(path + ".tmp"), payload().substr(0, 400));

        files.cutAfter = 0;
        auto downloader = makeDownloader();
        downloader->createDownloadFileTask(files.server.url("/file"), path);
        runToEnd(*downloader);
        ASSERT_EQ(finished.size(), 2u);
        EXPECT_EQ(finished[1].code, DownloaderCurl::ERROR_NO_ERROR) << finished[1].text;
        // Appending the full answer to the 400 bytes kept would give 1400 bytes in the second
        // pass.
        EXPECT_EQ(contents(path), payload()) << "ignoreRange " << ignoreRange;
        // The resume was asked for in both passes; only the server's answer differs.
        EXPECT_EQ(files.server.requests().back().headers.count("range"), 1u);
        EXPECT_EQ(contents(path + ".tmp"), "<missing>");
    }
}

// The file on the server was emptied since the interrupted download: the answer to the resume
// is the whole (empty) file, with no body to start the temporary file over on.
TEST_F(DownloaderCurlTest, a_resumed_download_answered_with_an_empty_file_ends_empty)
{
    LocalHttpServer server([](const LocalHttpServer::Request&, LocalHttpServer::Connection& out) {
        out.send(LocalHttpServer::response(200, ""));
    });
    const std::string path = directory + "emptied.bin";
    // Stands in for an earlier interrupted download. The stream is a temporary, so the file is
    // written and closed by the end of the statement.
    std::ofstream(path + ".tmp") << payload().substr(0, 400);
    auto downloader = makeDownloader();
    downloader->createDownloadFileTask(server.url("/file"), path);
    runToEnd(*downloader);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].code, DownloaderCurl::ERROR_NO_ERROR) << finished[0].text;
    // The file has to exist and be empty; had the rename been skipped, this would read
    // "<missing>", and had the old part been kept, it would be 400 bytes long.
    EXPECT_EQ(contents(path), "");
    EXPECT_EQ(server.requests().back().headers.count("range"), 1u);
}

// A large download resumed while the server is briefly down keeps what it had for the next try;
// a range the server refuses (its file changed) leaves nothing to resume from.
TEST_F(DownloaderCurlTest, a_resumed_download_keeps_its_part_through_a_server_error)
{
    const struct {
        int status;
        const char* kept;  // the temporary file afterwards
    } kCases[] = {
        {500, "part"},
        {503, "part"},
        {416, "<missing>"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.status);
        LocalHttpServer server([&c](const LocalHttpServer::Request&, LocalHttpServer::Connection& out) {
            // The error text is a body as well, and must not be appended to the part already on
            // disk.
            out.send(LocalHttpServer::response(c.status, "try again later"));
        });
        const std::string path = directory + "big-" + std::to_string(c.status) + ".bin";
        std::ofstream(path + ".tmp") << "part";
        finished.clear();
        auto downloader = makeDownloader();
        downloader->createDownloadFileTask(server.url("/file"), path);
        runToEnd(*downloader);
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0].code, DownloaderCurl::ERROR_IMPL_INTERNAL);
        // The internal code carries the HTTP status, so a caller can tell a brief outage from a
        // refused range.
        EXPECT_EQ(finished[0].internalCode, c.status);
        EXPECT_EQ(contents(path + ".tmp"), c.kept);
        EXPECT_EQ(contents(path), "<missing>");
    }
}

TEST_F(DownloaderCurlTest, destroying_the_downloader_keeps_partial_data_and_calls_nothing_more)
{
    LocalHttpServer server([](const LocalHttpServer::Request&, LocalHttpServer::Connection& out) {
        // Sends 300 of 1000 announced bytes and then keeps the connection open, so that the task
        // is still running when its downloader is destroyed.
        out.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + payload().substr(0, 300));
        out.hang();
    });
    const std::string path = directory + "stopped.bin";
    {
        auto downloader = makeDownloader();
        downloader->createDownloadFileTask(server.url("/file"), path);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Waits until all 300 bytes have been reported; leaving earlier would make the size of the
        // partial file depend on timing. The deadline bounds the wait if they never arrive.
        while ((progress.empty() || progress.back().total < 300) &&
               std::chrono::steady_clock::now() < deadline) {
            downloader->processEvents(0.05);
        }
    }
    // Checked after the scope has ended: destruction must not report the task as finished, but the
    // bytes received have to be on disk for a later resume.
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(contents(path + ".tmp"), payload().substr(0, 300));
    EXPECT_EQ(contents(path), "<missing>");
}

TEST_F(DownloaderCurlTest, an_error_status_fails_the_task_and_keeps_the_old_file)
{
    FileServer files;
    const std::string path = directory + "kept.bin";
    // A previous version under the final name, which a failed download must not touch.
    std::ofstream(path) << "old";
    auto downloader = makeDownloader();
    downloader->createDownloadFileTask(files.server.url("/missing"), path);
    downloader->createDownloadDataTask(files.server.url("/missing"), "data");
    runToEnd(*downloader);
    ASSERT_EQ(finished.size(), 2u);
    for (const auto& f : finished) {
        EXPECT_EQ(f.code, DownloaderCurl::ERROR_IMPL_INTERNAL);
        EXPECT_EQ(f.internalCode, 404);
    }
    EXPECT_EQ(contents(path), "old");
    // Nothing had been received before, so unlike a failed resume this leaves no temporary file;
    // the text of the 404 page is not kept as data.
    EXPECT_EQ(contents(path + ".tmp"), "<missing>");
}

// libcurl takes a connection closed inside the header for the end of the answer: the task
// must still fail, and a file task must leave its final name alone and keep what it had.
TEST_F(DownloaderCurlTest, an_answer_cut_inside_its_header_fails_the_task)
{
    const std::string path = directory + "cut.bin";
    const std::string resumedPath = directory + "resumed.bin";
    std::ofstream(resumedPath + ".tmp") << payload().substr(0, 400);
    // Each answer stops before the blank line that ends an HTTP header, in the middle of a field
    // or between two lines.
    const struct {
        const char* label;
        const char* bytes;
        std::string storagePath;  // empty: a data task
    } kCases[] = {
        {"data task", "HTTP/1.1 200 OK\r\nContent-Len", ""},
        {"file task", "HTTP/1.1 200 OK\r\n", path},
        {"resumed file task", "HTTP/1.1 206 Partial Content\r\n", resumedPath},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        // The handler returns after sending, which closes the connection inside the header.
        LocalHttpServer server([&c](const LocalHttpServer::Request&, LocalHttpServer::Connection& out) {
            out.send(c.bytes);
        });
        finished.clear();
        auto downloader = makeDownloader();
        if (c.storagePath.empty()) {
            downloader->createDownloadDataTask(server.url("/file"));
        } else {
            downloader->createDownloadFileTask(server.url("/file"), c.storagePath);
        }
        runToEnd(*downloader);
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0].code, DownloaderCurl::ERROR_IMPL_INTERNAL);
        // A rename here would present an empty or partial file as a complete download.
        if (!c.storagePath.empty()) EXPECT_EQ(contents(c.storagePath), "<missing>");
    }
    EXPECT_EQ(contents(resumedPath + ".tmp"), payload().substr(0, 400)) << "kept for a later resume";
}

TEST_F(DownloaderCurlTest, a_server_that_hangs_times_out)
{
    LocalHttpServer server([](const LocalHttpServer::Request&, LocalHttpServer::Connection& out) {
        out.hang();
    });
    // Has to be set before makeDownloader(), which passes the hints to the constructor.
    hints.timeoutInSeconds = 1;
    auto downloader = makeDownloader();
    downloader->createDownloadDataTask(server.url("/slow"));
    runToEnd(*downloader);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].code, DownloaderCurl::ERROR_IMPL_INTERNAL);
    EXPECT_EQ(finished[0].internalCode, 28);  // timed out
}

// A game chains its downloads: the next one starts from a callback of the current one.
TEST_F(DownloaderCurlTest, a_download_started_from_a_callback_runs_to_its_end)
{
    // Both callbacks are tried, since a task started from the progress callback begins while the
    // current one is still in transfer, and one started from the finish callback when it has just
    // ended.
    for (bool fromProgress : {true, false}) {
        SCOPED_TRACE(fromProgress ? "from the progress callback" : "from the finish callback");
        FileServer files;
        finished.clear();
        memory.clear();
        auto downloader = makeDownloader();
        DownloaderCurl* chained = downloader.get();
        std::shared_ptr<const DownloadTask> next;
        const std::string path = directory + (fromProgress ? "progress.bin" : "finish.bin");
        auto startNext = [&] {
            // Starts the second task only once: progress can be reported many times, and the
            // second task calls the finish callback too.
            if (!next) next = chained->createDownloadFileTask(files.server.url("/file"), path, "next");
        };
        // Keeps the fixture's callback so that the replacement can still record through it.
        const auto recordProgress = downloader->onTaskProgress;
        downloader->onTaskProgress = [&](const DownloadTask& task, std::int64_t received,
                                         std::int64_t total, std::int64_t expected,
                                         const DownloaderCurl::TransferFunction& transfer) {
            recordProgress(task, received, total, expected, transfer);
            if (fromProgress) startNext();
        };
        const auto recordFinish = downloader->onTaskFinish;
        downloader->onTaskFinish = [&](const DownloadTask& task, int code, int internal,
                                       const std::string& text, std::vector<unsigned char>& data) {
            recordFinish(task, code, internal, text, data);
            if (!fromProgress) startNext();
        };
        downloader->createDownloadDataTask(files.server.url("/file"), "first");
        // The loop stops when no task is left, so processEvents() must already count a task that
        // was created inside a callback; otherwise only the first would finish.
        runToEnd(*downloader);

        EXPECT_NE(next, nullptr);
        ASSERT_EQ(finished.size(), 2u);
        for (const auto& f : finished) EXPECT_EQ(f.code, DownloaderCurl::ERROR_NO_ERROR) << f.identifier << ": " << f.text;
        // The first task is the only data task, so `memory` holds the payload once; the chained
        // one goes to its file.
        EXPECT_EQ(memory, payload());
        EXPECT_EQ(contents(path), payload());
    }
}

// A game retries a failed download at once, from the finish callback of the failed task.
TEST_F(DownloaderCurlTest, a_download_retried_from_its_finish_callback_resumes_after_all_it_had)
{
    // When the finish callback runs, the failed task must already have written out its 400 bytes
    // and let go of the path. Otherwise the retry would resume from too early a position or be
    // refused as a second task for the same file.
    FileServer files;
    files.cutAfter = 400;
    const std::string path = directory + "retried.bin";
    auto downloader = makeDownloader();
    DownloaderCurl* retrying = downloader.get();
    const auto recordFinish = downloader->onTaskFinish;
    downloader->onTaskFinish = [&](const DownloadTask& task, int code, int internal,
                                   const std::string& text, std::vector<unsigned char>& data) {
        recordFinish(task, code, internal, text, data);
        // The retry ends in this callback as well; without the check it would start another
        // download each time.
        if (finished.size() > 1) return;
        // Set before the retry is created, so that the server's next answer is complete.
        files.cutAfter = 0;
        retrying->createDownloadFileTask(files.server.url("/file"), path, "retry");
    };
    downloader->createDownloadFileTask(files.server.url("/file"), path, "first");
    runToEnd(*downloader);

    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[0].code, DownloaderCurl::ERROR_IMPL_INTERNAL);
    EXPECT_EQ(finished[1].code, DownloaderCurl::ERROR_NO_ERROR) << finished[1].text;
    EXPECT_EQ(contents(path), payload());
    // Shows that the retry continued after the last byte received and did not load the file again
    // from the start.
    EXPECT_EQ(files.server.requests().back().headers["range"], "bytes=400-");
}

TEST_F(DownloaderCurlTest, a_second_task_for_a_file_being_downloaded_is_refused)
{
    FileServer files;
    // Makes the relative name "twice.bin" and the absolute path below stand for the same file, so
    // the clash has to be found on the resolved destination, not on the text given.
    FileUtils::getInstance()->setWritablePath(directory);
    auto downloader = makeDownloader();
    ASSERT_NE(downloader->createDownloadFileTask(files.server.url("/file"), "twice.bin", "first"), nullptr);
    EXPECT_EQ(downloader->createDownloadFileTask(files.server.url("/file"), directory + "twice.bin", "second"),
              nullptr);
    runToEnd(*downloader);
    FileUtils::getInstance()->setWritablePath("");

    ASSERT_EQ(finished.size(), 2u);
    // The refused task is reported first, while the one already running goes on undisturbed.
    EXPECT_EQ(finished[0].identifier, "second");
    EXPECT_EQ(finished[0].code, DownloaderCurl::ERROR_FILE_OP_FAILED);
    EXPECT_EQ(finished[1].identifier, "first");
    EXPECT_EQ(finished[1].code, DownloaderCurl::ERROR_NO_ERROR) << finished[1].text;
    EXPECT_EQ(contents(directory + "twice.bin"), payload());
}

TEST_F(DownloaderCurlTest, a_file_that_cannot_be_created_is_a_file_error)
{
    FileServer files;
    // A regular file where the download path needs a directory, so that creating "plain/sub" must
    // fail.
    std::ofstream(directory + "plain") << "x";
    auto downloader = makeDownloader();
    EXPECT_EQ(downloader->createDownloadFileTask(files.server.url("/file"), directory + "plain/sub"),
              nullptr);
    // No events were processed, so the failure was reported from within the create call, in
    // addition to the null result.
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].code, DownloaderCurl::ERROR_FILE_OP_FAILED);
}

TEST(DownloaderCurlImpl, storage_paths_become_destinations)
{
    FileUtils* files = FileUtils::getInstance();
    files->setWritablePath("/tmp/writable/");
    EXPECT_EQ(DownloaderCurlImpl::destinationPath("/abs/a.bin"), "/abs/a.bin");
    EXPECT_EQ(DownloaderCurlImpl::destinationPath("file:///abs/a.bin"), "/abs/a.bin");
    EXPECT_EQ(DownloaderCurlImpl::destinationPath("levels/a.bin"), "/tmp/writable/levels/a.bin");
    // FileUtils is shared by the whole process, so the path is cleared again for the tests that
    // follow.
    files->setWritablePath("");
}

// With an empty suffix the temporary and final names would be the same, and unfinished data would
// appear under the final name. The constructor puts ".tmp" in its place.
TEST(DownloaderCurlImpl, an_empty_suffix_still_downloads_under_a_temporary_name)
{
    DownloaderHints hints;
    hints.tempFileNameSuffix = "";
    DownloaderCurlImpl impl(nullptr, hints);
    EXPECT_EQ(impl.getHints().tempFileNameSuffix, ".tmp");
}

TEST(DownloadTaskWrapper, transfers_whole_chunks_that_fit_and_keeps_the_rest)
{
    DownloadTaskWrapper wrapper(std::make_shared<DownloadTask>());
    // The strings are gone after each call, so the wrapper has to keep its own copy of the bytes
    // for the transfers further down.
    wrapper.addData(std::string(100, 'a').data(), 100);
    wrapper.addData(std::string(200, 'b').data(), 200);
    wrapper.addData(std::string(300, 'c').data(), 300);
    std::vector<char> buffer(350);
    // The chunks of 100 and 200 bytes fit into 350, but the next 300 would make 600. Chunks are
    // not split, so 50 bytes of the buffer stay unused.
    EXPECT_EQ(wrapper.transferDataToBuffer(buffer.data(), 350), 300);
    EXPECT_EQ(std::string(buffer.data(), 300), std::string(100, 'a') + std::string(200, 'b'));
    // The bytes still waiting fall with each transfer, while the total of 600 keeps counting what
    // was handed over.
    EXPECT_EQ(wrapper.bytesReceived(), 300);
    EXPECT_EQ(wrapper.totalBytesReceived(), 600);
    // One byte too small for the waiting chunk: nothing is copied and nothing is lost, as the next
    // call with exactly 300 shows.
    EXPECT_EQ(wrapper.transferDataToBuffer(buffer.data(), 299), 0);
    EXPECT_EQ(wrapper.transferDataToBuffer(buffer.data(), 300), 300);
    EXPECT_EQ(wrapper.bytesReceived(), 0);
}

}  // namespace
}  // namespace network
}  // namespace engine
