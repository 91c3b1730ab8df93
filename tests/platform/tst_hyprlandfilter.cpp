// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DefaultsStore.h"
#include "platform/linux/filters/HyprlandShaderFilter.h"

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Stands in for Hyprland's request socket: one request per connection, answered as Hyprland
// answers "j/version", "j/getoption decoration:screen_shader", "/keyword
// decoration:screen_shader …" and, with a Lua configuration, "/eval hl.config(…)", then closed.
// It can also refuse every change, or take requests and never answer.
class FakeHyprland {
public:
    // refuse still answers version and option queries and rejects only changes, while hang leaves
    // every request without a reply.
    enum class Behaviour { answer, refuse, hang };
    // How Hyprland takes a change of its configuration: the keyword alone (before 0.55, or a
    // hyprlang configuration), eval with a Lua configuration (0.55 and 0.56 refuse the keyword
    // then), eval alone (0.57 dropped hyprlang and the keyword).
    enum class Configuration { hyprlang, luaRefusingKeyword, luaOnly };

    // Returns with the socket already listening, so a client may connect at once: the backlog
    // holds its connection until the thread accepts it.
    explicit FakeHyprland(const QString &socketPath)
    {
        // bind() creates the socket file but not its parent directories, so the path must exist
        // first.
        QDir().mkpath(QFileInfo(socketPath).absolutePath());
        m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // The steps run in order and stop at the first failure. The pipe therefore exists whenever
        // listening is true, and the destructor touches the pipe and the thread only then.
        listening = bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                    listen(m_listener, 8) == 0 && pipe2(m_stopPipe, O_CLOEXEC) == 0;
        // Started last, when every member is initialised, because serve() uses them from its own
        // thread.
        if (listening)
            m_thread = std::thread([this] { serve(); });
    }
    // Stops the thread before closing any descriptor that it polls. The socket file itself stays
    // on disk; the tests remove it together with its directory.
    ~FakeHyprland()
    {
        if (listening) {
            // Nobody reads this byte, so the pipe stays readable: it ends the wait of a hung
            // answer() and then also makes serve() return on its next turn.
            const char stop = 's';
            (void)!write(m_stopPipe[1], &stop, 1);
            m_thread.join();
            close(m_stopPipe[0]);
            close(m_stopPipe[1]);
        }
        // Outside the condition, since the socket may have been opened even when bind() or
        // listen() failed.
        close(m_listener);
    }

    // A plain bool is enough: it is written before the thread starts, and the thread never reads
    // it.
    bool listening = false;
    // Atomic because a test changes these two while serve() may be reading them on the other
    // thread.
    std::atomic<Behaviour> behaviour{Behaviour::answer};
    std::atomic<Configuration> configuration{Configuration::hyprlang};

    void setVersion(const QString &reported)
    {
        const std::lock_guard lock(m_mutex);
        m_version = reported;
    }

    // Takes the mutex itself, and the mutex is not recursive, so code that already holds it must
    // use m_value directly.
    QString shader() const
    {
        const std::lock_guard lock(m_mutex);
        return m_value;
    }
    void setShader(const QString &shader)
    {
        const std::lock_guard lock(m_mutex);
        m_value = shader;
    }
    // Every request that asked to change the screen shader, keyword or eval.
    QList<QByteArray> keywordRequests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_keywords;
    }

private:
    // Handles one connection at a time. While a hung request is being held, later clients wait in
    // the backlog.
    void serve()
    {
        for (;;) {
            pollfd entries[2] = {{m_listener, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
            poll(entries, 2, -1);
            // Checked before the listener, so that a stop wins over a client that is waiting at
            // the same moment.
            if (entries[1].revents)
                return;
            const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            char buffer[8192];
            // A request has to arrive in a single read and fit the buffer; nothing here joins
            // pieces together.
            const ssize_t size = read(connection, buffer, sizeof buffer);
            // A client that connects and closes without sending gives 0 and a read error gives -1;
            // neither is a request.
            if (size > 0)
                answer(connection, QByteArray(buffer, size));
            close(connection);
        }
    }

    void answer(int connection, const QByteArray &request)
    {
        // Comes before the request is looked at, so a hung instance neither records nor changes
        // anything. No mutex is held here, which lets shader() work from the test while a client
        // is waiting.
        if (behaviour == Behaviour::hang) {
            // Held open until the client gives up, or the test ends.
            pollfd entries[2] = {{connection, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
            // Wakes when the client closes its end, when the stop byte arrives, or after 30
            // seconds at the latest.
            poll(entries, 2, 30000);
            return;
        }
        // Stays the reply wherever no branch below sets another: for eval with a hyprlang
        // configuration, for instance, and for the keyword under luaOnly.
        QByteArray reply = "unknown request";
        const QByteArray keyword = "/keyword decoration:screen_shader ";
        // Accepts only the exact call, with a string made of plain characters and three-digit
        // escapes. A quote inside the path has to arrive as \034 and a backslash as \092; sent
        // raw, either one breaks the match and earns the syntax error below.
        static const QRegularExpression eval(
            QStringLiteral("^/eval hl\\.config\\(\\{ decoration = \\{ screen_shader = "
                           "\"((?:[^\"\\\\]|\\\\\\d{3})*)\" "
                           "\\} \\}\\)$"));
        // Latin-1 maps each byte to one character and back, so the bytes survive the match
        // unchanged. UTF-8 is decoded only after the escapes are resolved.
        const QRegularExpressionMatch evalMatch = eval.match(QString::fromLatin1(request));
        if (request == "j/version") {
            const std::lock_guard lock(m_mutex);
            reply = QJsonDocument(QJsonObject{{QStringLiteral("branch"), QStringLiteral("main")},
                                              {QStringLiteral("version"), m_version}})
                        .toJson();
        } else if (request == "j/getoption decoration:screen_shader") {
            // Read through shader(), which locks for itself; a lock held in this branch would
            // deadlock.
            const QString current = shader();
            // With no shader set, the reply carries the marker [[EMPTY]] and set = false instead
            // of an empty string, and the filter has to read that as none.
            reply = QJsonDocument(
                        QJsonObject{
                            {QStringLiteral("option"), QStringLiteral("decoration:screen_shader")},
                            {QStringLiteral("str"),
                             current.isEmpty() ? QStringLiteral("[[EMPTY]]") : current},
                            {QStringLiteral("set"), !current.isEmpty()},
                        })
                        .toJson();
        } else if (request.startsWith("/eval ") && configuration != Configuration::hyprlang) {
            const std::lock_guard lock(m_mutex);
            // Recorded before the outcome is known, so refused and malformed requests count as
            // well.
            m_keywords.append(request);
            if (!evalMatch.hasMatch()) {
                reply = "error: [string \"return ...\"]:1: unexpected symbol";
            } else if (behaviour == Behaviour::refuse) {
                reply = "error: config option decoration.screen_shader is locked";
            } else {
                // Unescape first, decode second: a non-ASCII character is several UTF-8 bytes,
                // each with an escape of its own.
                m_value = QString::fromUtf8(fromLuaEscapes(evalMatch.captured(1).toLatin1()));
                reply = "ok";
            }
        } else if (request.startsWith("/keyword ") && configuration != Configuration::hyprlang) {
            // This branch has to stand before the plain keyword branch, which would otherwise
            // carry out the change. The request is recorded but m_value stays as it was; only the
            // reply differs between the two Lua configurations.
            const std::lock_guard lock(m_mutex);
            m_keywords.append(request);
            if (configuration == Configuration::luaRefusingKeyword)
                reply = "keyword can't work with non-legacy parsers. Use eval.";
        } else if (request.startsWith(keyword)) {
            const std::lock_guard lock(m_mutex);
            m_keywords.append(request);
            if (behaviour == Behaviour::refuse) {
                reply = "error: config option <decoration:screen_shader> is locked";
            } else {
                // Everything behind the prefix is the value, spaces included. With nothing behind
                // it the shader becomes empty, which is how a user without a shader gets that
                // state back.
                m_value = QString::fromUtf8(request.mid(keyword.size()));
                reply = "ok";
            }
        }
        (void)!write(connection, reply.constData(), size_t(reply.size()));
    }

    // The program writes every byte but plain printable ones as a decimal escape.
    static QByteArray fromLuaEscapes(const QByteArray &text)
    {
        QByteArray bytes;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == '\\') {
                // The three digits are decimal, leading zero or not: \034 gives 34, the double
                // quote. Skipping 3 here plus the loop's own step passes all four characters. The
                // pattern in answer() has already made sure that three digits follow.
                bytes.append(char(text.mid(i + 1, 3).toInt()));
                i += 3;
            } else {
                bytes.append(text[i]);
            }
        }
        return bytes;
    }

    int m_listener = -1;
    // Index 0 is the read end, polled by the thread; index 1 is the write end, used by the
    // destructor.
    int m_stopPipe[2] = {-1, -1};
    // Must be joined before it is destroyed, or the program terminates.
    std::thread m_thread;
    // Guards m_value, m_version and m_keywords, which the test and the serving thread share.
    // Mutable so that the const getters can lock it.
    mutable std::mutex m_mutex;
    QString m_value;
    QString m_version = QStringLiteral("0.56.0");
    QList<QByteArray> m_keywords;
};

// Tells two cases apart that a plain empty string would merge: no entry in the store gives
// "(nothing kept)", while an entry saved for a user without a shader gives an empty string.
QString keptUserShader(DefaultsStore &store)
{
    const std::optional<QVariant> kept = store.value(HyprlandShaderFilter::savedSettingsKey());
    if (!kept)
        return QStringLiteral("(nothing kept)");
    return QJsonDocument::fromJson(kept->toByteArray())
        .object()
        .value(QStringLiteral("screen_shader"))
        .toString();
}

} // namespace

// The Hyprland backend against a stand-in for Hyprland's request socket, in the private
// runtime directory of run-in-session.sh.
class TestHyprlandFilter : public QObject {
    Q_OBJECT

    QTemporaryDir m_storeDirectory;
    // Made anew by init() and handed to each filter by reference, so it has to outlive the filters
    // of a test.
    std::unique_ptr<DefaultsStore> m_store;
    // A member rather than a local, so it can outlive a filter: the crash test needs the same
    // instance for two filters in turn.
    std::unique_ptr<FakeHyprland> m_hyprland;
    QByteArray m_signature;

    // For /tmp this gives /tmp/hypr/, then the signature, then /.socket.sock.
    QString socketUnder(const QString &directory) const
    {
        return directory + QStringLiteral("/hypr/") + QString::fromLatin1(m_signature) +
               QStringLiteral("/.socket.sock");
    }
    QString runtimeSocket() const { return socketUnder(qEnvironmentVariable("XDG_RUNTIME_DIR")); }

    // A running Hyprland whose user has the given screen shader (empty: none).
    std::unique_ptr<HyprlandShaderFilter>
    hyprlandWith(const QString &userShader, const QString &version = QStringLiteral("0.56.0"),
                 FakeHyprland::Configuration configuration = FakeHyprland::Configuration::hyprlang)
    {
        m_hyprland = std::make_unique<FakeHyprland>(runtimeSocket());
        // QVERIFY returns from the function without a value, which does not compile in one that
        // returns a pointer, hence qFatal.
        if (!m_hyprland->listening)
            qFatal("the stand-in cannot listen at %s", qPrintable(runtimeSocket()));
        // All of this has to be in place before create(), which already talks to the socket and
        // gives null when nothing answers.
        m_hyprland->setVersion(version);
        m_hyprland->configuration = configuration;
        m_hyprland->setShader(userShader);
        return HyprlandShaderFilter::create(*m_store);
    }

private Q_SLOTS:
    void init()
    {
        m_store = std::make_unique<DefaultsStore>(
            m_storeDirectory.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction())));
        // The file is named after the test function, not the data row, so the rows of one test
        // share it. Without this, a copy kept by a failed row would leak into the next.
        m_store->remove(HyprlandShaderFilter::savedSettingsKey());
        // The process id keeps parallel runs apart and the function name keeps tests apart.
        m_signature = "test_" + QByteArray::number(QCoreApplication::applicationPid()) + '_' +
                      QTest::currentTestFunction();
        // Set before each row, because onlyWhereHyprlandAnswers() unsets or changes it.
        qputenv("HYPRLAND_INSTANCE_SIGNATURE", m_signature);
    }
    void cleanup()
    {
        m_hyprland.reset();
        // Also removes the socket file, which closing leaves behind. The next row uses the same
        // path, and bind() fails on one that exists.
        QDir(QFileInfo(runtimeSocket()).absolutePath()).removeRecursively();
    }

    // Considered only where Hyprland runs and its socket answers; the signature only ever
    // names a directory.
    void onlyWhereHyprlandAnswers_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("available");
        QTest::newRow("not Hyprland") << QStringLiteral("no signature") << false;
        QTest::newRow("no socket") << QStringLiteral("no socket") << false;
        QTest::newRow("signature as a path") << QStringLiteral("path signature") << false;
        QTest::newRow("hung Hyprland") << QStringLiteral("hang") << false;
        QTest::newRow("socket in the runtime directory") << QStringLiteral("runtime") << true;
        QTest::newRow("socket under /tmp (before 0.40)") << QStringLiteral("tmp") << true;
    }
    void onlyWhereHyprlandAnswers()
    {
        QFETCH(const QString, situation);
        QFETCH(const bool, available);
        QString socketPath = runtimeSocket();
        if (situation == QLatin1String("no signature")) {
            qunsetenv("HYPRLAND_INSTANCE_SIGNATURE");
        } else if (situation == QLatin1String("path signature")) {
            // A socket that a signature reaching out of the folder would find.
            qputenv("HYPRLAND_INSTANCE_SIGNATURE", "../hypr/" + m_signature);
        } else if (situation == QLatin1String("tmp")) {
            socketPath = socketUnder(QStringLiteral("/tmp"));
        }
        std::unique_ptr<FakeHyprland> fake;
        if (situation != QLatin1String("no socket") && situation != QLatin1String("no signature")) {
            fake = std::make_unique<FakeHyprland>(socketPath);
            QVERIFY(fake->listening);
            if (situation == QLatin1String("hang"))
                fake->behaviour = FakeHyprland::Behaviour::hang;
        }
        const std::unique_ptr<HyprlandShaderFilter> filter = HyprlandShaderFilter::create(*m_store);
        fake.reset();
        // cleanup() knows only the runtime directory. This runs before the comparison because a
        // failing QCOMPARE returns at once and would leave the directory behind.
        if (situation == QLatin1String("tmp")) {
            QDir(QFileInfo(socketPath).absolutePath()).removeRecursively();
            // rmdir() removes only an empty directory, so /tmp/hypr stays if another instance has
            // its folder there.
            QDir().rmdir(QStringLiteral("/tmp/hypr"));
        }
        QCOMPARE(bool(filter), available);
    }

    // On: our own shader file, readable by the user alone and in the GLSL dialect that
    // Hyprland's version links, becomes the screen shader. Off: the user's own shader, or
    // none, comes back. Switching off without having switched on leaves the user's shader
    // alone. A Lua configuration takes the change through eval, whatever the version.
    void borrowsTheScreenShaderAndGivesItBack_data()
    {
        using Configuration = FakeHyprland::Configuration;
        QTest::addColumn<QString>("userShader");
        QTest::addColumn<QString>("version");
        QTest::addColumn<FakeHyprland::Configuration>("configuration");
        QTest::addColumn<QByteArray>("dialect");
        const QString warm = QStringLiteral("/home/user/.config/hypr/warm.frag");
        // The empty user shader checks that "none" is saved and given back like any other value.
        QTest::newRow("0.45, no shader of the user's")
            << QString() << QStringLiteral("0.45.2") << Configuration::hyprlang
            << QByteArray("gl_FragColor");
        QTest::newRow("0.48, the user's own shader")
            << warm << QStringLiteral("0.48.1") << Configuration::hyprlang
            << QByteArray("gl_FragColor");
        QTest::newRow("0.54, the user's own shader")
            << warm << QStringLiteral("0.54.3") << Configuration::hyprlang
            << QByteArray("#version 300 es\n");
        QTest::newRow("0.56 with a Lua configuration")
            << warm << QStringLiteral("0.56.2") << Configuration::luaRefusingKeyword
            << QByteArray("#version 300 es\n");
        QTest::newRow("0.57, Lua only, no shader of the user's")
            << QString() << QStringLiteral("0.57.0") << Configuration::luaOnly
            << QByteArray("#version 300 es\n");
        QTest::newRow("0.57, Lua only, a shader path Lua must not read as code")
            << QStringLiteral("/home/user/\"), os.exit(1) --\\.frag") << QStringLiteral("0.57.0")
            << Configuration::luaOnly << QByteArray("#version 300 es\n");
        // A version that cannot be parsed has to get the same dialect as the recent ones.
        QTest::newRow("unknown version")
            << warm << QStringLiteral("not a version") << Configuration::hyprlang
            << QByteArray("#version 300 es\n");
    }
    void borrowsTheScreenShaderAndGivesItBack()
    {
        QFETCH(const QString, userShader);
        QFETCH(const QString, version);
        QFETCH(const FakeHyprland::Configuration, configuration);
        QFETCH(const QByteArray, dialect);
        const std::unique_ptr<HyprlandShaderFilter> filter =
            hyprlandWith(userShader, version, configuration);
        QVERIFY(filter);
        QCOMPARE(filter->name(), QStringLiteral("Hyprland"));

        // Has to come before the first switch-on: the point is a filter that has borrowed nothing
        // yet and so must send nothing.
        filter->setEnabled(false);
        QVERIFY(m_hyprland->keywordRequests().isEmpty());
        QVERIFY(!filter->isEnabled());

        filter->setEnabled(true);
        const QString ours = filter->shaderPath();
        // The added slash stops a sibling directory whose name merely begins the same from
        // passing.
        QVERIFY(ours.startsWith(
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u'/'));
        QCOMPARE(m_hyprland->shader(), ours);
        QVERIFY(filter->isEnabled());
        QFile file(ours);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray source = file.readAll();
        // Hyprland picks its vertex shader by the first line; GLSL ES links no mixed versions.
        QVERIFY2(source.contains(dialect), source.constData());
        // Checks both directions. The older dialect must not start with a version line, and the
        // newer one must have it as its very first bytes, which contains() alone would not show.
        QCOMPARE(source.startsWith("#version"), dialect.startsWith("#version"));
        // Qt reports the rights of the current user beside those of the owner. Masking out the
        // user flags leaves owner, group and others, so any right for group or others fails the
        // comparison.
        QCOMPARE(file.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        // For the rows without a user shader this expects an empty string, which differs from
        // "(nothing kept)".
        QCOMPARE(keptUserShader(*m_store), userShader);

        filter->setEnabled(false);
        QCOMPARE(m_hyprland->shader(), userShader);
        QVERIFY(!filter->isEnabled());
        QCOMPARE(keptUserShader(*m_store), QStringLiteral("(nothing kept)"));
        const QByteArray keyword = "/keyword decoration:screen_shader ";
        const QList<QByteArray> requests = m_hyprland->keywordRequests();
        if (configuration == FakeHyprland::Configuration::hyprlang) {
            // The whole list is compared: one request for on, one for off, and none from the first
            // setEnabled(false) or from the isEnabled() calls.
            QCOMPARE(requests, (QList<QByteArray>{keyword + QFile::encodeName(ours),
                                                  keyword + userShader.toUtf8()}));
        } else {
            // The keyword once; once refused, eval alone.
            QCOMPARE(requests.size(), 3);
            // The three are the refused keyword, the eval that switches on and the eval that
            // switches off. The size check above returns on a mismatch, so the indexing stays in
            // range.
            QCOMPARE(requests[0], keyword + QFile::encodeName(ours));
            QVERIFY(requests[1].startsWith("/eval hl.config("));
            QVERIFY(requests[2].startsWith("/eval hl.config("));
        }
    }

    // A run that ended with the filter on left the user's shader in the store: the next run
    // keeps that copy when it switches on again, and gives it back when it switches off.
    void givesBackWhatACrashedRunBorrowed()
    {
        const QString userShader = QStringLiteral("/home/user/.config/hypr/warm.frag");
        {
            // Leaving this block destroys the filter with no setEnabled(false) call, while
            // m_hyprland and m_store live on, as they would after a crash.
            const std::unique_ptr<HyprlandShaderFilter> crashed = hyprlandWith(userShader);
            QVERIFY(crashed);
            crashed->setEnabled(true);
            QVERIFY(crashed->isEnabled());
        }
        const std::unique_ptr<HyprlandShaderFilter> next = HyprlandShaderFilter::create(*m_store);
        QVERIFY(next);
        next->setEnabled(true);
        // Saving the current screen shader again could store our own file's path over the user's,
        // which would then be lost.
        QCOMPARE(keptUserShader(*m_store), userShader);
        next->setEnabled(false);
        QCOMPARE(m_hyprland->shader(), userShader);
    }

    // A Hyprland that refuses the keyword or stops answering: the read-back says off, the
    // user's shader stays, and a hung one costs bounded waits, not a frozen program.
    void failedSwitchesReadBackOff_data()
    {
        QTest::addColumn<FakeHyprland::Behaviour>("behaviour");
        QTest::addColumn<FakeHyprland::Configuration>("configuration");
        QTest::newRow("refused") << FakeHyprland::Behaviour::refuse
                                 << FakeHyprland::Configuration::hyprlang;
        // Under luaOnly the keyword gets "unknown request" first, so this row reaches the refusal
        // through eval.
        QTest::newRow("refused by eval")
            << FakeHyprland::Behaviour::refuse << FakeHyprland::Configuration::luaOnly;
        QTest::newRow("hung") << FakeHyprland::Behaviour::hang
                              << FakeHyprland::Configuration::hyprlang;
    }
    void failedSwitchesReadBackOff()
    {
        QFETCH(const FakeHyprland::Behaviour, behaviour);
        QFETCH(const FakeHyprland::Configuration, configuration);
        const QString userShader = QStringLiteral("/home/user/.config/hypr/warm.frag");
        const std::unique_ptr<HyprlandShaderFilter> filter =
            hyprlandWith(userShader, QStringLiteral("0.57.0"), configuration);
        QVERIFY(filter);
        // Changed only after create(), which gives no filter for an instance that hangs from the
        // start.
        m_hyprland->behaviour = behaviour;

        QElapsedTimer timer;
        // The measured time covers both the switch and the read-back, since each may have to wait
        // for a hung socket.
        timer.start();
        filter->setEnabled(true);
        QVERIFY(!filter->isEnabled());
        // A hang would stop the test here; the bound is generous, the request limit is 1 s.
        QCOMPARE_LT(timer.elapsed(), 10000);
        QCOMPARE(m_hyprland->shader(), userShader);
    }

    // Three results are possible: a path, an empty string when the reply says that no shader is
    // set, and no value when the reply is not an answer to the question.
    void screenShaderOfReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<std::optional<QString>>("shader");
        const std::optional<QString> path = QStringLiteral("/home/user/warm.frag");
        QTest::newRow("JSON") << QByteArray("{\"option\": \"decoration:screen_shader\", \"str\": "
                                            "\"/home/user/warm.frag\", \"set\": true}")
                              << path;
        // This form has no "set" key, so the parser cannot depend on it.
        QTest::newRow("JSON, older form")
            << QByteArray("\n{\n    \"option\": \"decoration:screen_shader\",\n    \"int\": 0,\n"
                          "    \"float\": 0.000000,\n    \"str\": \"/home/user/warm.frag\"\n}\n")
            << path;
        // An optional that holds an empty string, unlike the last two rows, where the optional
        // itself is empty.
        QTest::newRow("JSON, nothing set")
            << QByteArray("{\"option\": \"decoration:screen_shader\", \"str\": \"[[EMPTY]]\", "
                          "\"set\": false}")
            << std::optional<QString>(QString());
        QTest::newRow("text") << QByteArray("str: /home/user/warm.frag\nset: true") << path;
        // The path is quoted here and its line is indented among others, so the parser has to find
        // the str line and strip the quotes.
        QTest::newRow("text, older form")
            << QByteArray("option decoration:screen_shader\n\tint: 0\n\tfloat: 0.00000\n\tstr: "
                          "\"/home/user/warm.frag\"\n\tdata: 0\n\tset: true")
            << path;
        QTest::newRow("unknown option") << QByteArray("no such option") << std::optional<QString>();
        QTest::newRow("empty") << QByteArray() << std::optional<QString>();
    }
    void screenShaderOfReply()
    {
        QFETCH(const QByteArray, reply);
        QFETCH(const std::optional<QString>, shader);
        QCOMPARE(HyprlandShaderFilter::screenShaderOfReply(reply), shader);
    }
};

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestHyprlandFilter)
#include "tst_hyprlandfilter.moc"
