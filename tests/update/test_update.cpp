// The update dialog against a server that behaves well or badly, and against a
// stand-in for the unpacker.

#include "apppaths.h"
#include "korvexresources.h"
#include "qtupdatedialog.h"
#include "updateserver.h"

#include <QLabel>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

class TestUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void asksForTheVersion();
    void showsTheVersion_data();
    void showsTheVersion();
    void staysUsableWithoutAServer();
    void boundsNotes();
    void downloadsAnotherFormat();
    void replacesAnEarlierPackage();
    void refusesBadDownloads_data();
    void refusesBadDownloads();
    void saysWhenItCannotWrite();
    void followsRedirects();
    void leavesNothingWhenClosed();
    void keepsThePackageWithoutAnUnpacker();
    void startsTheUnpacker();
    void staysOpenWhenTheUserWantsIt();

private:
    template <class Widget> Widget *child(const char *name) const
    {
        return m_dialog->findChild<Widget *>(QLatin1String(name));
    }
    QString status() const { return child<QLabel>("labelUpdateStatus")->text(); }
    QPushButton *updateButton() const { return child<QPushButton>("btnUpdate"); }
    QString path(const QString &name) const { return m_root->filePath(name); }
    QByteArray downloaded(const QString &name) const
    {
        QFile file(path("download/" + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }
    QStringList downloads() const { return QDir(path("download")).entryList(QDir::Files | QDir::Hidden); }
    void makeUnpacker();
    void offerVersion();
    void startDownload(const UpdateServer::Reply &package);

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<UpdateServer> m_server;
    std::unique_ptr<QWidget> m_window;
    QPointer<QtUpdateDialog> m_dialog;
};

void TestUpdate::initTestCase()
{
    initKorvexResources();
    QCoreApplication::setApplicationName(QStringLiteral("Korvex"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.2.6"));
}

void TestUpdate::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    AppPaths::setRoot(m_root->path());
    AppPaths::makeFolders();
    m_server = std::make_unique<UpdateServer>();
    qputenv("KORVEX_UPDATE_SERVER", m_server->address());
    m_window = std::make_unique<QWidget>();
    m_window->show();
    m_dialog = new QtUpdateDialog(m_window.get());
    m_dialog->show();
}

void TestUpdate::cleanup()
{
    delete m_dialog;
    m_window.reset();
    m_server.reset();
}

// A shell script that writes down its arguments, and the size of the package
// as it finds it.
void TestUpdate::makeUnpacker()
{
    QFile script(path("unzip.exe"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" \"$2\" \"$(wc -c <\"$1\")\" >\"$(dirname "
                 "\"$0\")/out.part\"\n"
                 "mv \"$(dirname \"$0\")/out.part\" \"$(dirname \"$0\")/out\"\n");
    script.setPermissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

void TestUpdate::offerVersion()
{
    m_server->setReply("cv", UpdateServer::version("1.0.2.7", "notes"));
    m_dialog->SltCheckVersion();
    QTRY_VERIFY(updateButton()->isEnabled());
}

void TestUpdate::startDownload(const UpdateServer::Reply &package)
{
    offerVersion();
    m_server->setReply("up", package);
    updateButton()->click();
    QVERIFY(!updateButton()->isEnabled());
    QVERIFY(child<QProgressBar>("progressUpdate")->isVisible());
}

void TestUpdate::asksForTheVersion()
{
    m_server->setReply("cv", UpdateServer::version("1.0.2.7", "修复\n<b>bold</b>"));
    QVERIFY(!updateButton()->isEnabled());
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("检查版本更新（当前版本V1.0.2.6）"));
    QTRY_COMPARE(status(), QStringLiteral("检测到新版本: V1.0.2.7")); // by itself, soon after it opened
    QCOMPARE(child<QTextEdit>("textVersionNotes")->toPlainText(),
             QStringLiteral("修复\n<b>bold</b>\n是否立即下载新版本?"));
    QVERIFY(updateButton()->isEnabled());
    QCOMPARE(m_server->requests().size(), 1);
    const QByteArray request = m_server->requests().first();
    QVERIFY(request.startsWith("GET /cv/Korvex HTTP/1.1\r\n"));
    QVERIFY(request.contains("Content-Type: application/x-www-form-urlencoded"));
    QVERIFY(!child<QProgressBar>("progressUpdate")->isVisible());
}

void TestUpdate::showsTheVersion_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QString>("notes");
    const auto noReply = QStringLiteral("无法获取版本信息：服务器的回复不是版本信息");
    const auto checking = QStringLiteral("正在检查更新，请稍后...");
    const auto latest = QStringLiteral("当前版本已经是最新版本！");
    const auto failed = QStringLiteral("更新失败，请检查网络连接！~");
    QTest::newRow("same") << UpdateServer::version("1.0.2.6", "n").body << latest << false << "n";
    QTest::newRow("three parts") << UpdateServer::version("1.0.3", "n").body << latest << false << "n";
    QTest::newRow("far newer") << UpdateServer::version("128.0.0.0", "n").body
                               << QStringLiteral("检测到新版本: V128.0.0.0") << true
                               << "n\n是否立即下载新版本?";
    QTest::newRow("rich text") << UpdateServer::version("9.9.9.9.<img src='http://x/1'>", "n").body
                               << QStringLiteral("检测到新版本: V9.9.9.9.1") << true
                               << "n\n是否立即下载新版本?";
    QTest::newRow("no body") << QByteArray() << checking << false << "无法获取版本信息：服务器的回复是空的";
    QTest::newRow("no JSON") << QByteArray("<html>proxy</html>") << failed << false << noReply;
    QTest::newRow("cut JSON") << UpdateServer::version("1.0.2.7", "n").body.left(20) << failed << false
                              << noReply;
    QTest::newRow("no object") << QByteArray("[1, 2]") << checking << false << noReply;
    QTest::newRow("wrong types") << QByteArray("{\"verNum\": 16777735, \"verInfo\": []}") << latest << false
                                 << "";
    QTest::newRow("too long") << QByteArray(8 << 20, ' ') << failed << false
                              << "无法获取版本信息：服务器的回复过长";
}

void TestUpdate::showsTheVersion()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    QFETCH(bool, newer);
    QFETCH(QString, notes);
    UpdateServer::Reply reply;
    reply.body = body;
    m_server->setReply("cv", reply);
    m_dialog->SltCheckVersion();
    auto *manager = m_dialog->findChild<QNetworkAccessManager *>();
    QSignalSpy finished(manager, &QNetworkAccessManager::finished);
    QVERIFY(finished.wait());
    QCOMPARE(status(), shown);
    QCOMPARE(child<QTextEdit>("textVersionNotes")->toPlainText(), notes);
    QCOMPARE(child<QLabel>("labelUpdateStatus")->textFormat(), Qt::PlainText);
    QCOMPARE(updateButton()->isEnabled(), newer);
}

void TestUpdate::staysUsableWithoutAServer()
{
    m_server.reset();
    m_dialog->SltCheckVersion();
    QTRY_COMPARE(child<QTextEdit>("textVersionNotes")->toPlainText(),
                 QStringLiteral("无法获取版本信息：服务器拒绝连接"));
    QCOMPARE(status(), QStringLiteral("正在检查更新，请稍后..."));
    QVERIFY(!updateButton()->isEnabled());
}

void TestUpdate::boundsNotes()
{
    m_server->setReply("cv", UpdateServer::version("1.0.2.7", QByteArray(200000, 'n')));
    m_dialog->SltCheckVersion();
    QTRY_VERIFY(updateButton()->isEnabled());
    QVERIFY(child<QTextEdit>("textVersionNotes")->toPlainText().size() < 70000);
}

void TestUpdate::downloadsAnotherFormat()
{
    const QByteArray body(3000000, 'x');
    startDownload(UpdateServer::package("korvex.tar", body));
    QTRY_COMPARE(status(), QStringLiteral("升级文件格式解析错误！请联系管理员！"));
    QVERIFY(downloaded("korvex.tar") == body);
    QVERIFY(updateButton()->isEnabled());
    QCOMPARE(child<QProgressBar>("progressUpdate")->maximum(), 3000000);
    QCOMPARE(child<QProgressBar>("progressUpdate")->value(), 3000000);
    QVERIFY(m_server->requests().last().startsWith("GET /up/Korvex HTTP/1.1\r\n"));
    QCOMPARE(child<QTextEdit>("textVersionNotes")->toPlainText(),
             QStringLiteral("notes\n是否立即下载新版本?")); // the package is no version information
}

void TestUpdate::replacesAnEarlierPackage()
{
    startDownload(UpdateServer::package("../korvex.tar", "first and longer"));
    QTRY_VERIFY(updateButton()->isEnabled());
    startDownload(UpdateServer::package("/x/korvex.tar", "second"));
    QTRY_VERIFY(updateButton()->isEnabled());
    QCOMPARE(downloaded("korvex.tar"), QByteArray("second"));
    QCOMPARE(downloads(), QStringList{"korvex.tar"});
}

void TestUpdate::refusesBadDownloads_data()
{
    QTest::addColumn<QByteArray>("httpStatus");
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<qint64>("cutAfter");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("shown");
    const auto failed = QStringLiteral("更新失败，请检查网络连接！~");
    QTest::newRow("not found") << QByteArray("404 Not Found") << qint64(-1) << qint64(-1) << 100 << failed;
    QTest::newRow("error") << QByteArray("500 Oops") << qint64(-1) << qint64(-1) << 100 << failed;
    QTest::newRow("cut off") << QByteArray("200 OK") << qint64(-1) << qint64(70000) << 200000 << failed;
    QTest::newRow("announced too long") << QByteArray("200 OK") << qint64(101) << qint64(-1) << 100 << failed;
    QTest::newRow("empty") << QByteArray("200 OK") << qint64(-1) << qint64(-1) << 0 << failed;
    QTest::newRow("endless") << QByteArray("200 OK") << (qint64(5) << 30) << qint64(-1) << 100000
                             << QStringLiteral("升级文件过大，下载已停止！");
}

void TestUpdate::refusesBadDownloads()
{
    QFETCH(QByteArray, httpStatus);
    QFETCH(qint64, announced);
    QFETCH(qint64, cutAfter);
    QFETCH(int, size);
    QFETCH(QString, shown);
    makeUnpacker();
    UpdateServer::Reply reply = UpdateServer::package("korvex.zip", QByteArray(size, 'x'));
    reply.status = httpStatus;
    reply.announced = announced;
    reply.cutAfter = cutAfter;
    startDownload(reply);
    QTRY_VERIFY(updateButton()->isEnabled());
    QCOMPARE(status(), shown);
    QVERIFY(!child<QLabel>("labelUpdateStatus")->toolTip().isEmpty());
    QCOMPARE(downloads(), QStringList());
    QVERIFY(m_window->isVisible());
    QVERIFY(!QFile::exists(path("out")));
}

void TestUpdate::saysWhenItCannotWrite()
{
    const auto failed = QStringLiteral("升级文件写入失败，请检查磁盘空间！");
    QVERIFY(QDir().mkpath(path("download/korvex.zip"))); // a folder is in the way
    startDownload(UpdateServer::package("korvex.zip", "PK"));
    QTRY_COMPARE(status(), QStringLiteral("升级文件写入失败，请检查download文件夹的写入权限！"));
    QVERIFY(updateButton()->isEnabled());

    // The disk is full: here, files may grow no further.
    QVERIFY(QDir(path("download")).removeRecursively());
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 100000;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    startDownload(UpdateServer::package("korvex.zip", QByteArray(500000, 'x')));
    QTRY_COMPARE(status(), failed);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &before), 0);
    QCOMPARE(downloads(), QStringList());
}

void TestUpdate::followsRedirects()
{
    UpdateServer::Reply elsewhere;
    elsewhere.status = "302 Found";
    elsewhere.headers =
        "Location: http://203.0.113.86:11086@localhost:" + QByteArray::number(m_server->serverPort()) +
        "/there/\r\n";
    elsewhere.body = "moved";
    m_server->setReply("there", UpdateServer::package("korvex.tar", "moved here"));
    const QString address = QString::fromLatin1(m_server->address());
    const auto host = [this] { return child<QLabel>("labelUpdateHost")->text(); };
    startDownload(elsewhere);
    QCOMPARE(host(), QStringLiteral("服务器：") + address);
    QTRY_VERIFY(updateButton()->isEnabled());
    QCOMPARE(host(), QStringLiteral("服务器：localhost:") + QString::number(m_server->serverPort()));
    QCOMPARE(downloaded("korvex.tar"), QByteArray("moved here"));
}

void TestUpdate::leavesNothingWhenClosed()
{
    UpdateServer::Reply reply = UpdateServer::package("korvex.zip", QByteArray(500000, 'x'));
    reply.announced = 1000000; // the rest does not come
    reply.stuck = true;
    startDownload(reply);
    QTRY_COMPARE(downloads(), QStringList{"korvex.zip"});
    m_dialog->close();
    QCOMPARE(downloads(), QStringList());

    UpdateServer::Reply silent;
    silent.silent = true;
    m_server->setReply("cv", silent);
    m_dialog->SltCheckVersion();
    delete m_dialog; // while it is being answered
}

void TestUpdate::keepsThePackageWithoutAnUnpacker()
{
    startDownload(UpdateServer::package("korvex.zip", "PK package"));
    QTRY_VERIFY(updateButton()->isEnabled());
    QCOMPARE(downloaded("korvex.zip"), QByteArray("PK package"));
    QVERIFY(child<QTextEdit>("textVersionNotes")->toPlainText().contains(path("download/korvex.zip")));
    QVERIFY(m_window->isVisible());

    QFile noProgram(path("unzip.exe"));
    QVERIFY(noProgram.open(QIODevice::WriteOnly));
    QSignalSpy stayed(m_dialog, &QtUpdateDialog::stayedOpen);
    startDownload(UpdateServer::package("korvex.zip", "PK package"));
    QTRY_COMPARE(stayed.size(), 1);
    QCOMPARE(status(), QStringLiteral("无法启动解压程序，请手动解压升级包"));
    QVERIFY(child<QTextEdit>("textVersionNotes")->toPlainText().contains(path("download/korvex.zip")));
    QVERIFY(updateButton()->isEnabled() && m_window->isVisible() && m_dialog->isVisible());
}

void TestUpdate::startsTheUnpacker()
{
    makeUnpacker();
    startDownload(UpdateServer::package("korvex.zip", QByteArray(2000000, 'x')));
    QTRY_VERIFY(QFile::exists(path("out")));
    QFile out(path("out"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), "2\n" + path("download/korvex.zip").toLocal8Bit() + "\nKorvex\n2000000\n");
    QVERIFY(!m_window->isVisible());
    QCOMPARE(status(), QStringLiteral("文件更新完成，正在解压文件,稍后自动重启！"));
    QVERIFY(!m_dialog->parent());
}

void TestUpdate::staysOpenWhenTheUserWantsIt()
{
    makeUnpacker();
    int asked = 0;
    m_dialog->setQuitQuestion([&asked] { return ++asked == 0; });
    startDownload(UpdateServer::package("korvex.zip", "PK package"));
    QTRY_COMPARE(asked, 1);
    QTRY_VERIFY(updateButton()->isEnabled());
    QVERIFY(m_window->isVisible());
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(downloaded("korvex.zip"), QByteArray("PK package"));
    QVERIFY(!QFile::exists(path("out")));
}

QTEST_MAIN(TestUpdate)
#include "test_update.moc"
