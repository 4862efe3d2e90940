// The update dialog: what it shows of the outcomes, and how it starts a stand-in
// for the unpacker.

#include "apppaths.h"
#include "korvexresources.h"
#include "qtupdatedialog.h"
#include "testfiles.h"
#include "updateserver.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

// Writes down its arguments, and the size of the package as it finds it.
static const QByteArray kUnpacker = "#!/bin/sh\ncd \"$(dirname \"$0\")\"\n"
                                    "printf '%s\\n' \"$#\" \"$1\" \"$2\" \"$(wc -c <\"$1\")\" >out.part\n"
                                    "mv out.part out\n";

class TestUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initKorvexResources();
        QCoreApplication::setApplicationName(QString("Korvex"));
        QCoreApplication::setApplicationVersion(QString("1.0.2.6"));
    }

    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        AppPaths::setRoot(m_root->path());
        m_server = std::make_unique<UpdateServer>();
        qputenv("KORVEX_UPDATE_SERVER", m_server->address());
        m_window = std::make_unique<QWidget>();
        m_window->show();
        m_dialog = new QtUpdateDialog(m_window.get());
        m_dialog->show();
    }

    void cleanup()
    {
        delete m_dialog;
        m_window.reset();
        m_server.reset();
    }

    void offersANewerVersion()
    {
        m_server->setReply("cv",
                           UpdateServer::version("9.9.9.9.<img src='http://x/1'>", "<b>修复</b>\nbold"));
        QVERIFY(!updateButton()->isEnabled());
        QCOMPARE(m_dialog->windowTitle(), QString("检查版本更新（当前版本V1.0.2.6）"));
        QTRY_COMPARE(status(), QString("检测到新版本: V9.9.9.9.1")); // automatically, soon after it opened
        QCOMPARE(notes(), QString("<b>修复</b>\nbold\n是否立即下载新版本?"));
        QVERIFY(updateButton()->isEnabled());
        QVERIFY(child<QTextEdit>("textVersionNotes")->textCursor().atEnd());
        for (const char *label : {"labelUpdateStatus", "labelUpdateHost"}) // what a server wrote is no markup
            QCOMPARE(child<QLabel>(label)->textFormat(), Qt::PlainText);
        const auto *bar = child<QProgressBar>("progressUpdate");
        QVERIFY(!bar->isVisible() && bar->sizePolicy().retainSizeWhenHidden());
        QCOMPARE(m_server->requests().size(), 1);
        for (const QTimer *timer : m_dialog->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY(!timer->isActive()); // and no second time
    }

    void namesAnyServerButTheUsual()
    {
        const auto shown = [this](const char *url) {
            emit m_dialog->findChild<UpdateClient *>()->contacting(QUrl(url));
            return host();
        };
        QCOMPARE(shown("http://203.0.113.86:11087/up/"), QString("服务器：203.0.113.86:11087"));
        QCOMPARE(shown("http://203.0.113.86:11086/up/"), QString());
        QCOMPARE(shown("http://203.0.113.87:11086/up/"), QString("服务器：203.0.113.87:11086"));
    }

    void showsOtherReplies()
    {
        const auto shown = [this](const QByteArray &body) {
            UpdateServer::Reply reply;
            reply.body = body;
            m_server->setReply("cv", reply);
            m_dialog->SltCheckVersion(); // before it would check by itself, and instead
            for (const QTimer *timer :
                 m_dialog->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
                [timer] { QVERIFY(!timer->isActive()); }();
            (void)QTest::qWaitFor([this] { return !notes().isEmpty(); });
            return status() + '|' + notes();
        };
        const auto none = QString("|无法获取版本信息：服务器的回复不是版本信息");
        QCOMPARE(shown(UpdateServer::version("1.0.2.6", "n").body), QString("当前版本已经是最新版本！|n"));
        QCOMPARE(shown("<html>"), QString("更新失败，请检查网络连接！~") + none);
        QCOMPARE(shown("[]"), QString("正在检查更新，请稍后...") + none);
        QVERIFY(!updateButton()->isEnabled());
    }

    void showsFailures()
    {
        makeUnpacker(kUnpacker);
        UpdateServer::Reply moved;
        moved.status = "302 Found";
        moved.headers =
            "Location: http://203.0.113.86:11086@localhost:" + QByteArray::number(m_server->serverPort()) +
            "/nowhere/\r\n";
        startDownload(moved);
        m_dialog->downloadProgress(5, -1); // of an unknown size
        QVERIFY(child<QProgressBar>("progressUpdate")->isVisible() &&
                child<QProgressBar>("progressUpdate")->maximum() == 0);
        child<QTextEdit>("textVersionNotes")->moveCursor(QTextCursor::Start);
        QCOMPARE(host(), QString("服务器：") + m_server->address());
        QTRY_VERIFY(updateButton()->isEnabled());
        QCOMPARE(host(), QString("服务器：localhost:%1").arg(m_server->serverPort()));
        QCOMPARE(status(), QString("更新失败，请检查网络连接！~"));
        QCOMPARE(child<QLabel>("labelUpdateStatus")->toolTip(), QString("服务器返回错误 404"));
        QVERIFY(notes().endsWith(QString("\n下载失败：服务器返回错误 404")));
        QVERIFY(!child<QProgressBar>("progressUpdate")->isVisible());
        const std::pair<UpdateClient::Download, QString> others[] = {
            {UpdateClient::Download::NotCreated,
             QString("升级文件写入失败，请检查download文件夹的写入权限！")},
            {UpdateClient::Download::NotWritten, QString("升级文件写入失败，请检查磁盘空间！")},
            {UpdateClient::Download::TooLarge, QString("升级文件过大，下载已停止！")}};
        for (const auto &[outcome, text] : others) {
            emit m_dialog->findChild<UpdateClient *>()->downloaded(outcome, QString());
            QCOMPARE(status(), text);
        }
        QVERIFY(m_window->isVisible() && !QFile::exists(path("out")));
    }

    void keepsAnotherFormat()
    {
        startDownload(UpdateServer::package("korvex.tar", QByteArray(3000, 'x')));
        QTRY_COMPARE(status(), QString("升级文件格式解析错误！请联系管理员！"));
        QCOMPARE(downloads(), QStringList("korvex.tar"));
        QVERIFY(updateButton()->isEnabled());
        QCOMPARE(child<QProgressBar>("progressUpdate")->maximum(), 3000);
        QCOMPARE(child<QProgressBar>("progressUpdate")->value(), 3000);
        QCOMPARE(notes(), QString("notes\n是否立即下载新版本?"));
    }

    void leavesNothingWhenClosed()
    {
        UpdateServer::Reply reply = UpdateServer::package("korvex.zip", QByteArray(500000, 'x'));
        reply.announced = 1000000; // the rest does not come
        reply.stuck = true;
        startDownload(reply);
        QTRY_COMPARE(downloads(), QStringList("korvex.zip"));
        child<QPushButton>("btnCancelUpdate")->click();
        QVERIFY(!m_dialog || !m_dialog->isVisible());
        QCOMPARE(downloads(), QStringList());
    }

    void keepsThePackageWithoutAnUnpacker()
    {
        QSignalSpy stayed(m_dialog, &QtUpdateDialog::stayedOpen);
        for (const auto &text :
             {QString("未找到解压程序，请手动解压升级包"), QString("无法启动解压程序，请手动解压升级包")}) {
            startDownload(UpdateServer::package("korvex.zip", "PK package"));
            QTRY_COMPARE(status(), text);
            QCOMPARE(notes(), QString("升级包已下载到：\n") + path("download/korvex.zip"));
            QCOMPARE(downloads(), QStringList("korvex.zip"));
            QVERIFY(updateButton()->isEnabled() && m_window->isVisible() && m_dialog->isVisible());
            makeUnpacker(""); // no program
        }
        QCOMPARE(stayed.size(), 1);
    }

    void startsTheUnpacker()
    {
        makeUnpacker(kUnpacker);
        startDownload(UpdateServer::package("korvex.zip", QByteArray(2000000, 'x')));
        QTRY_VERIFY(QFile::exists(path("out")));
        QCOMPARE(contentOf(path("out")),
                 "2\n" + path("download/korvex.zip").toLocal8Bit() + "\nKorvex\n2000000\n");
        QVERIFY(!m_window->isVisible());
        QCOMPARE(status(), QString("文件更新完成，正在解压文件,稍后自动重启！"));
        QVERIFY(!m_dialog->parent());
    }

    void staysOpenWhenTheUserWantsIt()
    {
        makeUnpacker(kUnpacker);
        m_dialog->setQuitQuestion([] { return false; });
        startDownload(UpdateServer::package("korvex.zip", "PK package"));
        QTRY_COMPARE(status(), QString("已取消更新，升级包已保存"));
        QVERIFY(updateButton()->isEnabled() && m_window->isVisible() && m_dialog->isVisible());
        QCOMPARE(downloads(), QStringList("korvex.zip"));
        QVERIFY(!QFile::exists(path("out")));
    }

private:
    template <class Widget> Widget *child(const char *name) const
    {
        return m_dialog->findChild<Widget *>(QLatin1String(name));
    }
    QString status() const { return child<QLabel>("labelUpdateStatus")->text(); }
    QString notes() const { return child<QTextEdit>("textVersionNotes")->toPlainText(); }
    QString host() const { return child<QLabel>("labelUpdateHost")->text(); }
    QPushButton *updateButton() const { return child<QPushButton>("btnUpdate"); }
    QString path(const QString &name) const { return m_root->filePath(name); }
    QStringList downloads() const { return QDir(path("download")).entryList(QDir::Files | QDir::Hidden); }
    void makeUnpacker(const QByteArray &content)
    {
        QVERIFY(writeFile(path("unzip.exe"), content));
        QFile::setPermissions(path("unzip.exe"), QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    }

    void startDownload(const UpdateServer::Reply &package)
    {
        m_server->setReply("cv", UpdateServer::version("1.0.2.7", "notes"));
        m_server->setReply("up", package);
        m_dialog->SltCheckVersion();
        QTRY_VERIFY(updateButton()->isEnabled());
        updateButton()->click();
        QVERIFY(!updateButton()->isEnabled());
        QVERIFY(child<QProgressBar>("progressUpdate")->isVisible());
        QCOMPARE(child<QProgressBar>("progressUpdate")->maximum(), 0); // how much is not known yet
    }

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<UpdateServer> m_server;
    std::unique_ptr<QWidget> m_window;
    QPointer<QtUpdateDialog> m_dialog;
};

QTEST_MAIN(TestUpdate)
#include "test_update.moc"
