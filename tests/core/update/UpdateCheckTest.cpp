// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/update/UpdateCheck.h"
#include "common/QtPrinters.h"
#include "common/TempTree.h"
#include "common/UseLanguage.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"
#include "foundation/Translation.h"
#include "ui/widgets/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <functional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The number after "box" is the kind that the message box hook receives, so comparing one string
// checks both the kind and the text. Each test fills %1 with the version exactly as the reply
// spelt it.
const QString NewerMessage
    = QStringLiteral("box 0: Sonalume %1 has been released,please download to upgrade");
// The carriage return belongs to the message and is compared like any other character. A
// translation has to keep it too, as the Chinese text in ChineseInterfaceAsksTheMirror does.
const QString NoNewMessage
    = QStringLiteral("box 2: Already the lastest version\rVisit the website to learn more?");
// Told when a manual check gets no usable reply. Yes opens the home page and No leaves it closed,
// so the button in answer decides whether an "open" entry follows.
const QString UnreachableMessage
    = QStringLiteral("box 6: The update server could not be reached. Visit the website?");

// A web server on the loopback address that the test drives request by request.
class TestServer {
public:
    // Port 0 lets the system pick a free port, so several servers can stand side by side in one
    // test; host() reads the choice back. The server runs on the test's own thread, so nothing is
    // accepted or answered until the test waits in the event loop.
    TestServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { accept(); });
    }

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }

    // Called once a request's header is in: answer, close, or leave it hanging.
    std::function<void(QTcpSocket *socket, int index)> onRequest;
    // One entry per request whose header is complete, in order of arrival. The list grows over the
    // whole life of the server, so a test that runs several checks sees their total here.
    QList<QByteArray> requests;

    // Content-Length comes from the real body size, so a body with NUL bytes or of 10 MB is
    // announced correctly. The status varies but the reason phrase is a constant "X", so a client
    // has to judge by the number.
    static void reply(QTcpSocket *socket, const QByteArray &body, int status = 200)
    {
        socket->write(QByteArray("HTTP/1.1 ") + QByteArray::number(status)
                      + " X\r\nContent-Type: text/plain\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // disconnectFromHost() first sends what is still queued and then closes. abort() would
        // drop the unsent part, and a large body would arrive cut short.
        socket->disconnectFromHost();
    }

private:
    void accept()
    {
        // One newConnection signal can stand for several waiting connections, so the queue is
        // emptied until it returns null.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // The server owns the sockets, so one that a test leaves unanswered goes away together
            // with the TestServer.
            socket->setParent(&m_server);
            // TCP may deliver a header in several pieces, so they are gathered per connection up
            // to the blank line. The shared pointer is held by the readyRead handler and goes with
            // it when the socket is destroyed.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                // Once the header is complete, later bytes are ignored. Without this a second
                // readyRead would record the same request twice and call onRequest again.
                if (buffer->contains("\r\n\r\n"))
                    return;
                *buffer += socket->readAll();
                if (!buffer->contains("\r\n\r\n"))
                    return;
                // Stored before the callback runs, because the index is taken from the list's
                // size: the first request makes the size 1 and gets index 0.
                requests.append(*buffer);
                // With no handler set, the socket just stays open and silent. The "never answers"
                // case depends on that.
                if (onRequest)
                    onRequest(socket, int(requests.size()) - 1);
            });
        }
    }

    // Declared last and so destroyed first: the sockets and their handlers are gone before
    // requests and onRequest, which those handlers use.
    QTcpServer m_server;
};

// Joins an UpdateCheck to a loopback server and to hooks that write down what the user would have
// seen. A test sets the reply with answerWith(), runs check() and compares the returned list,
// whose order is the order of the calls.
class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Straight to the loopback server, whatever the machine's proxy.
        for (const char *name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        // The settings file is shared by the whole process, so one left open is closed first. The
        // temporary file has to be open before setHosts(), because set() writes to the file that
        // is open.
        closeSettingsFile();
        openSettingsFile(tree.path(QStringLiteral("Settings.ini")));
        // The mirror gets an address other than the test server's, so a check that wrongly went
        // there would not receive the reply that the test prepared.
        setHosts(server.host(), QStringLiteral("127.0.0.1:1"));
        useLanguage(QStringLiteral("Default"), QString());
        // Short enough for an unanswered request to end by itself long before the 5000 ms that
        // check() waits and the 3000 ms that the failure test allows.
        checker.setTimeout(500ms);
        // The hooks go by position: message box, page opener, progress shown, progress closed, own
        // version. The first returns the button that was "pressed". They read answer and
        // localVersion at the moment of the call, so a test can change both between checks.
        checker.setHooks({
            [this](const QString &text, int kind) {
                calls << QStringLiteral("box %1: %2").arg(kind).arg(text);
                return answer;
            },
            [this](const QUrl &url) { calls << QStringLiteral("open ") + url.toString(); },
            [this] { ++progressShown; },
            [this] { ++progressClosed; },
            [this] { return localVersion; },
        });
    }
    // The language is process-wide as well. A test that ends in Chinese would otherwise make the
    // next one compare its English texts with Chinese ones.
    void TearDown() override
    {
        closeSettingsFile();
        useLanguage(QStringLiteral("Default"), QString());
    }

    // Takes effect for the next check: the checker was built on the same Settings object, and
    // tests change the hosts between two checks without making a new checker.
    static void setHosts(const QString &international, const QString &mirror)
    {
        Settings::instance().set(Setting::UpdateServerHost, international);
        Settings::instance().set(Setting::ChineseMirrorHost, mirror);
    }

    // Body and status are captured by value because the reply is sent later, from the event loop,
    // when the arguments of this call no longer exist. The handler stays in place for further
    // requests until it is replaced.
    void answerWith(const QByteArray &body, int status = 200)
    {
        server.onRequest
            = [body, status](QTcpSocket *socket, int) { TestServer::reply(socket, body, status); };
    }

    // One check to its end; the calls it made on the interface.
    QStringList check(bool automatic)
    {
        // Calls and counters start afresh, so after this returns they describe this one check.
        // Tests must therefore read progressShown and progressClosed after check(), not before.
        calls.clear();
        progressShown = progressClosed = 0;
        checker.checkForUpdate(automatic);
        // An EXPECT and not an ASSERT, since ASSERT returns without a value and does not compile
        // in a function that returns a list.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !checker.getter()->isRunning(); }, 5000));
        QTest::qWait(30); // the answer is handled from the event loop
        return calls;
    }

    QString home() const { return QStringLiteral("http://") + server.host(); }

    TempTree tree;
    TestServer server;
    UpdateCheck checker{Settings::instance()};
    QStringList calls;
    int progressShown = 0;
    int progressClosed = 0;
    // The button given back for each box, whatever its kind. A test that expects no page to open
    // has to change it, as mrOk opens one after the "newer" and the "already latest" message.
    int answer = mrOk;
    QString localVersion = QStringLiteral("1.2.0.0");
};

TEST_F(UpdateCheckTest, NewerVersionIsToldThenItsPageOpened)
{
    // A reply has the form "page=version". The part before the equals sign is opened and the part
    // after it is compared and shown.
    answerWith("http://127.0.0.1:9/download/page.html=9.0.0.0");
    EXPECT_EQ(check(false),
              (QStringList{NewerMessage.arg(QStringLiteral("9.0.0.0")),
                           QStringLiteral("open http://127.0.0.1:9/download/page.html")}));
    EXPECT_EQ(progressShown, 1);
    EXPECT_EQ(progressClosed, 1);

    // Stops the test when nothing was received, because first() on an empty list is not allowed.
    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray request = server.requests.first();
    EXPECT_TRUE(request.startsWith("GET /slx_update/ver.txt HTTP/1.1\r\n")) << request.constData();
    EXPECT_TRUE(request.contains(
        "\r\nUser-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)\r\n"))
        << request.constData();
    // Header names do not depend on case in HTTP, so the request is lowered before the search.
    EXPECT_TRUE(request.toLower().contains("\r\npragma: no-cache\r\n")) << request.constData();
}

TEST_F(UpdateCheckTest, RepliesDecideWhatIsToldAndOpened)
{
    // One row is one full check: the program's own version, the reply, who asked, the button
    // pressed, and the calls expected in their order. An empty list means that the user notices
    // nothing.
    struct Case {
        const char *name;
        QString local;
        QByteArray body;
        bool automatic;
        int answer;
        QStringList expected; // "%home" stands for the home page
    };
    const QString newer9 = NewerMessage.arg(QStringLiteral("9.0.0.0"));
    const QString openHome = QStringLiteral("open %home");
    const QByteArray padded
        = QByteArray("http://127.0.0.1:9/d=9.0.0.0").leftJustified(HttpGetter::MaxReplyBytes, ' ');
    const Case cases[] = {
        {"automatic check tells too; any button opens",
         "1.2.0.0",
         "http://127.0.0.1:9/d=9.0.0.0",
         true,
         mrCancel,
         {newer9, QStringLiteral("open http://127.0.0.1:9/d")}},
        {"page not http",
         "1.2.0.0",
         "ftp://127.0.0.1:9/d=9.0.0.0",
         false,
         mrOk,
         {newer9, openHome}},
        {"http only further on",
         "1.2.0.0",
         "see http://127.0.0.1:9/d=9.0.0.0",
         false,
         mrOk,
         {newer9, openHome}},
        {"no page", "1.2.0.0", "=9.0.0.0", false, mrOk, {newer9, openHome}},
        {"page not a valid address",
         "1.2.0.0",
         "http://bad host/d=9.0.0.0",
         false,
         mrOk,
         {newer9, openHome}},
        {"https page",
         "1.2.0.0",
         "https://127.0.0.1:9/d=9.0.0.0",
         false,
         mrOk,
         {newer9, QStringLiteral("open https://127.0.0.1:9/d")}},
        {"blanks around, a second = ignored",
         "1.2.0.0",
         "\r\n  http://127.0.0.1:9/d=9.0.0.0=x\r\n",
         false,
         mrOk,
         {newer9, QStringLiteral("open http://127.0.0.1:9/d")}},
        {"version shown as written",
         "1.2.0.0",
         "=09.0",
         false,
         mrOk,
         {NewerMessage.arg(QStringLiteral("09.0")), openHome}},
        {"reply of exactly the cap",
         "1.2.0.0",
         padded,
         false,
         mrOk,
         {newer9, QStringLiteral("open http://127.0.0.1:9/d")}},
        {"equal, Cancel",
         "1.2.0.0",
         "http://127.0.0.1:9/d=1.2.0.0",
         false,
         mrCancel,
         {NoNewMessage}},
        {"equal, OK",
         "1.2.0.0",
         "http://127.0.0.1:9/d=1.2.0.0",
         false,
         mrOk,
         {NoNewMessage, openHome}},
        {"equal, automatic", "1.2.0.0", "http://127.0.0.1:9/d=1.2.0.0", true, mrOk, {}},
        {"fourth component only",
         "1.2.3.4",
         "http://127.0.0.1:9/d=1.2.3.9",
         false,
         mrCancel,
         {NoNewMessage}},
        {"1.10 is older than 2.0",
         "1.10.0.0",
         "=2.0.0.0",
         false,
         mrOk,
         {NewerMessage.arg(QStringLiteral("2.0.0.0")), openHome}},
        {"2.0 is newer than 1.10", "2.0.0.0", "=1.10.0.0", false, mrCancel, {NoNewMessage}},
        {"1.0.0 never reports", "1.0.0.0", "=9.0.0.0", false, mrCancel, {NoNewMessage}},
        {"unreadable own version", "", "=9.0.0.0", false, mrCancel, {NoNewMessage}},
        {"no =", "1.2.0.0", "9.0.0.0", false, mrCancel, {NoNewMessage}},
        {"no =, automatic", "1.2.0.0", "9.0.0.0", true, mrOk, {}},
        {"unparsable version",
         "1.2.0.0",
         "http://127.0.0.1:9/d=abc",
         false,
         mrCancel,
         {NoNewMessage}},
        {"binary reply",
         "1.2.0.0",
         QByteArray("\x00\xff\xfe=\x01", 5),
         false,
         mrCancel,
         {NoNewMessage}},
    };
    for (const Case &c : cases) {
        localVersion = c.local;
        answer = c.answer;
        answerWith(c.body);
        QStringList expected = c.expected;
        // The port is known only at run time, so the table holds a placeholder. It is replaced in
        // a copy because the row is const.
        expected.replaceInStrings(QStringLiteral("%home"), home());
        EXPECT_EQ(check(c.automatic), expected) << c.name;
        // A progress window belongs to a manual check alone, even when an automatic one finds a
        // newer version.
        EXPECT_EQ(progressShown, c.automatic ? 0 : 1) << c.name;
    }
}

// A loopback port that refuses connections for as long as this lives: bound
// but never listening, so no other test's server can take it meanwhile (a
// port closed after use may be handed straight to a test running beside).
class RefusingPort {
public:
    // Binding to port 0 makes the system choose a free port, and getsockname() writes the choice
    // back into the same structure. If a step fails, m_port keeps its initial value of 1.
    RefusingPort()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~RefusingPort()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // A copy would close the same descriptor a second time, by then perhaps one that belongs to
    // something else.
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;
    quint16 port() const { return m_port; }

private:
    int m_fd = socket(AF_INET, SOCK_STREAM, 0);
    quint16 m_port = 1;
};

TEST_F(UpdateCheckTest, FailedDownloadsAreToldOnlyToTheUserWhoAsked)
{
    TestServer hanging; // accepts and never answers
    // Has to live to the end of the test, because the last checks still use its port after the
    // loop.
    RefusingPort closed;
    const QString refused = QStringLiteral("127.0.0.1:%1").arg(closed.port());

    // The handler is null where host points away from server, since server then gets no request to
    // answer.
    struct Case {
        const char *name;
        std::function<void(QTcpSocket *, int)> respond;
        QString host;
    };
    const QByteArray huge
        = QByteArray("http://127.0.0.1:9/d=9.0.0.0").leftJustified(10 * 1024 * 1024, ' ');
    const Case cases[] = {
        {"empty reply", [](QTcpSocket *s, int) { TestServer::reply(s, ""); }, server.host()},
        {"not found", [](QTcpSocket *s, int) { TestServer::reply(s, "=9.0.0.0", 404); },
         server.host()},
        {"closed without a reply", [](QTcpSocket *s, int) { s->close(); }, server.host()},
        {"one byte over the cap",
         [](QTcpSocket *s, int) {
             TestServer::reply(
                 s, QByteArray("=9.0.0.0").leftJustified(HttpGetter::MaxReplyBytes + 1, ' '));
         },
         server.host()},
        {"10 MB reply", [huge](QTcpSocket *s, int) { TestServer::reply(s, huge); }, server.host()},
        {"never answers", nullptr, hanging.host()},
        {"refused", nullptr, refused},
    };
    localVersion = QStringLiteral("1.2.0.0");
    // With No, the box is the only call, so the expected list needs no "open" entry.
    answer = mrNo;
    for (const Case &c : cases) {
        for (bool automatic : {true, false}) {
            server.onRequest = c.respond;
            setHosts(c.host, QStringLiteral("127.0.0.1:1"));
            QElapsedTimer clock;
            clock.start();
            // The automatic check stays silent; a manual one closes its
            // progress window and says the server could not be reached.
            EXPECT_EQ(check(automatic), automatic ? QStringList() : QStringList{UnreachableMessage})
                << c.name;
            // The limit lies above the 500 ms timeout and below the 5000 ms of check(), so a check
            // that hangs until the test gives up is noticed.
            EXPECT_LT(clock.elapsed(), 3000) << c.name;
            EXPECT_EQ(progressShown, automatic ? 0 : 1) << c.name;
            EXPECT_EQ(progressClosed, automatic ? 0 : 1) << c.name;
        }
    }

    // Yes visits the home page, of the mirror when the interface is Chinese.
    answer = mrYes;
    // Two different failures on two different addresses: the page opened tells which host was
    // used. English gets the refused one, and Chinese, below, the one that never answers.
    setHosts(refused, hanging.host());
    EXPECT_EQ(check(false),
              (QStringList{UnreachableMessage, QStringLiteral("open http://") + refused}));
    useLanguage(QStringLiteral("zh_CN"), QStringLiteral(SONALUME_SOURCE_DIR "/res/Lang/zh_CN.txt"));
    EXPECT_EQ(check(false),
              (QStringList{QStringLiteral("box 6: 无法连接到更新服务器。要访问网站吗？"),
                           QStringLiteral("open http://") + hanging.host()}));
}

TEST_F(UpdateCheckTest, ANewCheckAbandonsThePreviousOne)
{
    // Both requests reach the server before either is answered; only the second counts.
    QList<QTcpSocket *> waiting;
    server.onRequest = [&waiting](QTcpSocket *socket, int) { waiting << socket; };
    checker.checkForUpdate(false);
    // The second check may start only when the first request has arrived; otherwise there would be
    // no running download to abandon.
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.size() == 1; }, 5000));
    checker.checkForUpdate(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.size() == 2; }, 5000));
    TestServer::reply(waiting[0], "=9.0.0.0");
    TestServer::reply(waiting[1], "=8.0.0.0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calls.isEmpty(); }, 5000));
    // Extra time for a late second message, which would make the comparison below fail.
    QTest::qWait(200);
    EXPECT_EQ(calls,
              (QStringList{NewerMessage.arg(QStringLiteral("8.0.0.0")),
                           QStringLiteral("open ") + home()}));

    // Two checks in a row, as a double click gives them.
    answerWith("=9.0.0.0");
    // Here nothing waits between the two calls, so the first check is replaced at its very start.
    // Still just one message and one page may result.
    checker.checkForUpdate(false);
    EXPECT_EQ(check(false),
              (QStringList{NewerMessage.arg(QStringLiteral("9.0.0.0")),
                           QStringLiteral("open ") + home()}));
}

TEST_F(UpdateCheckTest, ChineseInterfaceAsksTheMirror)
{
    TestServer mirror;
    mirror.onRequest = [](QTcpSocket *s, int index) {
        TestServer::reply(s, index == 0 ? "=9.0.0.0" : "=1.2.0.0");
    };
    answerWith("=9.0.0.0");
    setHosts(server.host(), mirror.host());
    useLanguage(QStringLiteral("zh_CN"), QStringLiteral(SONALUME_SOURCE_DIR "/res/Lang/zh_CN.txt"));
    const QString mirrorHome = QStringLiteral("http://") + mirror.host();

    EXPECT_EQ(check(false),
              (QStringList{QStringLiteral("box 0: Sonalume 9.0.0.0 已发布，请下载升级"),
                           QStringLiteral("open ") + mirrorHome}));
    EXPECT_EQ(check(false),
              (QStringList{QStringLiteral("box 2: 已经是最新版本\r访问网站了解更多？"),
                           QStringLiteral("open ") + mirrorHome}));
    EXPECT_EQ(mirror.requests.size(), 2);
    EXPECT_EQ(server.requests.size(), 0);
    EXPECT_EQ(homePageUrl(Settings::instance()), mirrorHome);

    // With the hosts unchanged, the language alone sends the next check back to the international
    // server.
    useLanguage(QStringLiteral("Default"), QString());
    check(true);
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(homePageUrl(Settings::instance()), home());
}

TEST_F(UpdateCheckTest, TranslationThatDoesNotFitItsArgumentShowsNothing)
{
    struct Case {
        const char *translation;
        QStringList expected;
    };
    // A translation may use the version once or not at all, and "%%" prints one percent sign. Two
    // places for one argument, or %d for a text, do not fit: then neither a box nor a page
    // appears, although the reply announces a newer version. "Sonalume " is put in front and is
    // not part of the translated text.
    const Case cases[] = {
        {"%s %s", {}},
        {"%d neu", {}},
        {"Version %s (100%%)",
         {QStringLiteral("box 0: Sonalume Version 9.0.0.0 (100%)"),
          QStringLiteral("open http://127.0.0.1:9/d")}},
        {"Neu!",
         {QStringLiteral("box 0: Sonalume Neu!"), QStringLiteral("open http://127.0.0.1:9/d")}},
    };
    answerWith("http://127.0.0.1:9/d=9.0.0.0");
    for (const Case &c : cases) {
        // The same file is rewritten and loaded again on each turn. The key is the English text
        // with its own %s, and the translation follows the equals sign.
        const QString file = tree.path(QStringLiteral("Test.txt"));
        TempTree::write(file,
                        "[Lang]\n%s has been released,please download to upgrade="
                            + QByteArray(c.translation) + "\n");
        useLanguage(QStringLiteral("Test"), file);
        EXPECT_EQ(check(false), c.expected) << c.translation;
    }
}

} // namespace
