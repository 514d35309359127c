/*
 * Runs a private X display for end-to-end tests and gives them ways to see and drive it. XServer
 * starts Xvfb and learns which display it took; DesktopProgram starts openbox or trayer there and
 * counts as ready once it owns its X selection; RunningProgram starts the program under test with
 * an environment aimed at that display and a temporary data folder. XInput reads and acts on the
 * display's windows, with an xdotool process per action or a short-lived XCB connection per query.
 * Every wait polls through waitUntil, and helper processes are ended when their owners are
 * destroyed.
 */
#include "x_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace testsupport {
namespace {

// The X atom of that name on the connection (XCB_ATOM_NONE when the server gave none).
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    // only_if_exists is 0, so the server creates the atom when it has none yet; a null reply, on a
    // connection error, gives XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

// Asks a helper process to end, and ends it when it does not.
void End_Process(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    // terminate() sends SIGTERM; a process still running after 5 seconds is killed, and the second
    // wait lets it be reaped.
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

}  // namespace

// Calls done() before checking the clock, so even a timeout of 0 tries once. Between tries it runs
// Qt's events and sleeps 50 ms, so a 2000 ms timeout gives about 40 tries, fewer when done()
// itself is slow.
bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (done()) return true;
        if (t.elapsed() >= timeoutMs) return false;
        // Running events here lets QProcess and other Qt objects take in what arrived while the
        // caller polls.
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
}

XServer::XServer() {
    // Each early return leaves m_error set and m_display empty.
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()) {
        m_error = "Xvfb is not installed";
        return;
    }
    // The server writes the display number it took to our stdout (descriptor 1).
    m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"});
    if (!m_server.waitForStarted(kStateDeadlineMs)) {
        m_error = "Xvfb did not start";
        return;
    }
    QByteArray out;
    // Stops at the first newline, or early if Xvfb exits without writing one; waitForReadyRead(50)
    // keeps each try short.
    const bool ok = waitUntil([&] {
        m_server.waitForReadyRead(50);
        out += m_server.readAllStandardOutput();
        return out.contains('\n') || m_server.state() != QProcess::Running;
    }, kStateDeadlineMs);
    // For output "1\n" the number is "1" and the display becomes ":1".
    const QString number = QString::fromLatin1(out).trimmed();
    if (!ok || number.isEmpty()) {
        m_error = "Xvfb gave no display: " + m_server.readAllStandardError().toStdString();
        return;
    }
    m_display = ":" + number;
}

XServer::~XServer() { End_Process(m_server); }

DesktopProgram::DesktopProgram(const XServer& x, const QString& program, const QStringList& arguments,
                               const QString& selection)
    : m_display(x.display()), m_selection(selection) {
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        m_error = program.toStdString() + " is not installed (scripts/setup.sh installs it)";
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program and the commands below reach the display only through DISPLAY.
    env.insert("DISPLAY", m_display);
    env.insert("HOME", QDir::tempPath());  // no settings of the machine's user
    m_process.setProcessEnvironment(env);
    // Merged channels let ready() put the helper's error messages into m_error through readAll().
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(kStateDeadlineMs)) m_error = program.toStdString() + " did not start";
}

DesktopProgram::~DesktopProgram() { End_Process(m_process); }

// The wait also ends when the helper exits, so the owner is checked a second time to tell success
// from an exit. On failure the helper's output is kept in m_error, and later calls return false at
// once.
bool DesktopProgram::ready(int timeoutMs) {
    if (!m_error.empty()) return false;
    if (waitUntil([&] { return Selection_Owner(m_display, m_selection) != 0 || m_process.state() != QProcess::Running; },
                  timeoutMs) &&
        Selection_Owner(m_display, m_selection) != 0)
        return true;
    m_error = m_process.program().toStdString() + " took no " + m_selection.toStdString() + ": " +
              m_process.readAll().toStdString();
    return false;
}

std::unique_ptr<DesktopProgram> Start_Window_Manager(const XServer& x) {
    // WM_S0 is the selection a window manager of screen 0 holds; --sm-disable keeps openbox from
    // contacting a session manager.
    return std::make_unique<DesktopProgram>(x, "openbox", QStringList{"--sm-disable"}, "WM_S0");
}

std::unique_ptr<DesktopProgram> Start_System_Tray(const XServer& x) {
    // _NET_SYSTEM_TRAY_S0 is the selection the system tray of screen 0 holds, so ready() waits
    // until trayer can take icons.
    return std::make_unique<DesktopProgram>(
        x, "trayer",
        QStringList{"--edge", "top", "--align", "left", "--widthtype", "request", "--height", "32", "--expand", "false",
                    "--SetDockType", "true", "--SetPartialStrut", "true", "--transparent", "false"},
        "_NET_SYSTEM_TRAY_S0");
}

// Opens its own connection for each call. Returns 0 when the connection fails, the atom or reply
// is missing, or nobody owns the selection (None is 0).
qulonglong Selection_Owner(const QString& display, const QString& selection) {
    const QByteArray name = display.toLatin1();
    xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
    qulonglong owner = 0;
    if (c && !xcb_connection_has_error(c)) {
        const QByteArray atomName = selection.toLatin1();
        xcb_intern_atom_reply_t* a = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(atomName.size()), atomName.constData()), nullptr);
        if (a) {
            xcb_get_selection_owner_reply_t* r =
                xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a->atom), nullptr);
            if (r) owner = r->owner;
            free(r);
        }
        free(a);
    }
    if (c) xcb_disconnect(c);
    return owner;
}

// Runs xdotool to completion on this display. A command that does not start or finish within the
// deadline is killed. *ok is true only for a normal exit with code 0, and the trimmed stdout is
// returned either way.
QString XInput::run(const QStringList& args, bool* ok) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_display);
    p.setProcessEnvironment(env);
    p.start("xdotool", args);
    const bool finished = p.waitForStarted(kStateDeadlineMs) && p.waitForFinished(kStateDeadlineMs);
    if (!finished) {
        p.kill();
        p.waitForFinished(2000);
    }
    if (ok) *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// xdotool search prints one window id per line and exits nonzero when nothing matches, so the loop
// keeps trying; the first id listed is taken. Returns 0 if none came before the timeout.
qulonglong XInput::waitForWindow(const QString& titleRegex, int timeoutMs) const {
    qulonglong found = 0;
    waitUntil([&] {
        bool ok = false;
        const QString out = run({"search", "--onlyvisible", "--name", titleRegex}, &ok);
        if (ok && !out.isEmpty()) found = out.split('\n').first().trimmed().toULongLong();
        return found != 0;
    }, timeoutMs);
    return found;
}

bool XInput::waitForNoWindow(const QString& titleRegex, int timeoutMs) const {
    return waitUntil([&] {
        bool ok = false;
        const QString out = run({"search", "--onlyvisible", "--name", titleRegex}, &ok);
        // ok is not read: a failed search prints nothing, which counts here as no window.
        return out.isEmpty();
    }, timeoutMs);
}

// Raises and focuses the window first, and --sync waits until it has the focus, so the keys reach
// it; --clearmodifiers lets keys already held down not change them.
void XInput::key(qulonglong window, const QString& keys) const {
    const QString w = QString::number(window);
    run({"windowraise", w});
    run({"windowfocus", "--sync", w});
    run({"key", "--clearmodifiers", "--delay", "60", keys});
}

// Focuses without raising, so a window partly covered by another still gets the text.
void XInput::type(qulonglong window, const QString& text) const {
    const QString w = QString::number(window);
    run({"windowfocus", "--sync", w});
    run({"type", "--delay", "60", text});
}

void XInput::click(qulonglong window, int x, int y, int button) const {
    const QString w = QString::number(window);
    run({"windowraise", w});
    // Coordinates are relative to the window's origin; --sync waits until the pointer is there
    // before the click.
    run({"mousemove", "--window", w, "--sync", QString::number(x), QString::number(y)});
    run({"click", QString::number(button)});
}

void XInput::clickScreen(int x, int y) const {
    run({"mousemove", "--sync", QString::number(x), QString::number(y)});
    run({"click", "1"});
    // Parks the pointer at the screen's corner so it does not stay over what was clicked.
    run({"mousemove", "--sync", "0", "0"});
}

// --shell prints lines such as "X=10", "Y=20", "WIDTH=300", "HEIGHT=200", which give QRect(10, 20,
// 300, 200). A missing line leaves its value 0, and a failed command gives an empty QRect.
QRect XInput::geometry(qulonglong window) const {
    bool ok = false;
    const QString out = run({"getwindowgeometry", "--shell", QString::number(window)}, &ok);
    if (!ok) return {};
    int values[4] = {0, 0, 0, 0};
    const char* names[4] = {"X=", "Y=", "WIDTH=", "HEIGHT="};
    for (const QString& line : out.split('\n'))
        for (int i = 0; i < 4; ++i)
            if (line.startsWith(QLatin1String(names[i]))) values[i] = line.mid(static_cast<int>(strlen(names[i]))).toInt();
    return QRect(values[0], values[1], values[2], values[3]);
}

bool XInput::viewable(qulonglong window) const {
    const QByteArray name = m_display.toLatin1();
    xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
    bool shown = false;
    if (c && !xcb_connection_has_error(c)) {
        xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(
            c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(window)), nullptr);
        // Viewable means the window and all its ancestors are mapped, not only the window itself.
        shown = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
        free(r);
    }
    if (c) xcb_disconnect(c);
    return shown;
}

namespace {

// A property of 32-bit values of `window` (the root window when 0) of the given type, as the
// window manager keeps it; empty when there is none.
std::vector<qulonglong> Window_Property(const QString& display, qulonglong window, const char* property,
                                        xcb_atom_t type) {
    // The length asked for is 4096 units of 4 bytes. The reply's value length is in bytes, so 12
    // bytes give three values. Anything that is not format 32 leaves the result empty.
    const QByteArray name = display.toLatin1();
    xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
    std::vector<qulonglong> values;
    if (c && !xcb_connection_has_error(c)) {
        xcb_intern_atom_reply_t* a = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(property)), property), nullptr);
        // Window 0 picks the root of the connection's first screen.
        const xcb_window_t w = window ? static_cast<xcb_window_t>(window) : xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_get_property_reply_t* r =
            a ? xcb_get_property_reply(c, xcb_get_property(c, 0, w, a->atom, type, 0, 4096), nullptr) : nullptr;
        if (r && r->format == 32) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
            values.assign(v, v + xcb_get_property_value_length(r) / 4);
        }
        free(r);
        free(a);
    }
    if (c) xcb_disconnect(c);
    return values;
}

std::vector<qulonglong> Root_Window_List(const QString& display, const char* property) {
    return Window_Property(display, 0, property, XCB_ATOM_WINDOW);
}

}  // namespace

// EWMH orders this list from bottom to top, so a window later in it is in front of one earlier.
std::vector<qulonglong> XInput::stacking() const { return Root_Window_List(m_display, "_NET_CLIENT_LIST_STACKING"); }

QMargins XInput::frameExtents(qulonglong window) const {
    const std::vector<qulonglong> e = Window_Property(m_display, window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    if (e.size() != 4) return {};
    // _NET_FRAME_EXTENTS holds left, right, top, bottom while QMargins takes left, top, right,
    // bottom. So {1, 2, 20, 3} becomes QMargins(1, 20, 2, 3). Any other count gives empty margins.
    return QMargins(static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]), static_cast<int>(e[3]));
}

QString XInput::windowName(qulonglong window) const { return run({"getwindowname", QString::number(window)}); }

qulonglong XInput::userTime(qulonglong window) const {
    // A client may keep _NET_WM_USER_TIME on a separate window named by _NET_WM_USER_TIME_WINDOW;
    // the time is read there when it is set. Returns 0 when the time is absent.
    const std::vector<qulonglong> keeper = Window_Property(m_display, window, "_NET_WM_USER_TIME_WINDOW", XCB_ATOM_WINDOW);
    const qulonglong from = keeper.empty() ? window : keeper.front();
    const std::vector<qulonglong> time = Window_Property(m_display, from, "_NET_WM_USER_TIME", XCB_ATOM_CARDINAL);
    return time.empty() ? 0 : time.front();
}

qulonglong XInput::activeWindow() const {
    const std::vector<qulonglong> active = Root_Window_List(m_display, "_NET_ACTIVE_WINDOW");
    // 0 when no window manager has set the property or no window is active.
    return active.empty() ? 0 : active.front();
}

std::string XInput::visibleWindows() const {
    std::string list;
    // The pattern "." matches every visible window with a non-empty name. Each gives one line, its
    // id and quoted title, for failure messages.
    for (const QString& id : run({"search", "--onlyvisible", "--name", "."}).split('\n', Qt::SkipEmptyParts))
        list += id.toStdString() + " \"" + run({"getwindowname", id}).toStdString() + "\"\n";
    return list;
}

// Only 24-bit windows are read, and the data must be 4 bytes a pixel, so 1280x1024 needs 5242880
// bytes. Otherwise the image is null. copy() is needed because a QImage built over the reply's
// buffer does not own it, and the reply is freed just after.
QImage XInput::grab(qulonglong window) const {
    const QByteArray name = m_display.toLatin1();
    xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
    QImage image;
    if (c && !xcb_connection_has_error(c)) {
        const auto w = static_cast<xcb_window_t>(window);
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (g && g->depth == 24) {
            xcb_get_image_reply_t* r = xcb_get_image_reply(
                c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, g->width, g->height, ~0u), nullptr);
            const int bytes = r ? xcb_get_image_data_length(r) : 0;
            if (r && bytes == g->width * g->height * 4)
                image = QImage(xcb_get_image_data(r), g->width, g->height, g->width * 4, QImage::Format_RGB32).copy();
            free(r);
        }
        free(g);
    }
    if (c) xcb_disconnect(c);
    return image;
}

QImage XInput::grabScreen() const {
    const QByteArray name = m_display.toLatin1();
    xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
    qulonglong root = 0;
    // The screen is 24 bits deep because Xvfb was started with 1280x1024x24, which grab()
    // requires.
    if (c && !xcb_connection_has_error(c)) root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (c) xcb_disconnect(c);
    return root ? grab(root) : QImage();
}

// What a window manager sends when the user clicks the close box: WM_PROTOCOLS/WM_DELETE_WINDOW.
void XInput::closeBox(qulonglong window) const {
    const QByteArray name = m_display.toLatin1();
    xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return;
    }
    // Value-initialising zeroes the fields left unset, including the rest of data32.
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = static_cast<xcb_window_t>(window);
    ev.type = Atom(c, "WM_PROTOCOLS");
    ev.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    // The server drops what a client that hangs up has not had read yet: the message is checked,
    // so the connection stays until the server has delivered it.
    free(xcb_request_check(c, xcb_send_event_checked(c, 0, ev.window, XCB_EVENT_MASK_NO_EVENT,
                                                     reinterpret_cast<const char*>(&ev))));
    xcb_disconnect(c);
}

// Sends _NET_WM_PING, waits for its answer, and then pings again; it is true only when both
// answers come back within timeoutMs. Both rounds share one timer. The answer matches only when it
// carries the same type, ping atom, round number and window. A failed send means the window is
// gone, and the result is false.
bool XInput::caughtUp(qulonglong window, int timeoutMs) const {
    const QByteArray name = m_display.toLatin1();
    xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return false;
    }
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS"), ping = Atom(c, "_NET_WM_PING");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The answer goes to the root window, to those who listen for its changes (Qt sends it so) or
    // its children's (as window managers expect).
    const uint32_t listen = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // The event mask is set, and checked, before any ping goes out, so an answer cannot arrive
    // before this connection listens for it.
    free(xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &listen)));
    QElapsedTimer waited;
    waited.start();
    bool answered = true;
    for (uint32_t round = 1; round <= 2 && answered; ++round) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = static_cast<xcb_window_t>(window);
        ev.type = protocols;
        ev.data.data32[0] = ping;
        ev.data.data32[1] = round;  // the ping's time stamp, which the answer carries back
        ev.data.data32[2] = ev.window;
        xcb_generic_error_t* gone = xcb_request_check(
            c, xcb_send_event_checked(c, 0, ev.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev)));
        answered = false;
        if (gone) {  // the window is gone: nothing will answer
            free(gone);
            break;
        }
        while (!answered && waited.elapsed() < timeoutMs) {
            xcb_generic_event_t* e = xcb_poll_for_event(c);
            if (!e) {
                // A broken connection ends the wait at once instead of polling until the timeout.
                if (xcb_connection_has_error(c)) break;
                QThread::msleep(20);
                continue;
            }
            // Masking 0x80 clears the flag the server sets on events sent with SendEvent, which
            // the answer is.
            if ((e->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
                answered = m->type == protocols && m->data.data32[0] == ping && m->data.data32[1] == round &&
                           m->data.data32[2] == ev.window;
            }
            free(e);
        }
    }
    xcb_disconnect(c);
    return answered;
}

// Asks the owner of `selection` to convert it to UTF8_STRING into a property of a 1x1 input-only
// window made for this. Empty when the connection fails, no SelectionNotify arrives in time, or
// the owner refuses (property None).
std::string XInput::selectionText(const char* selection, int timeoutMs) const {
    const QByteArray name = m_display.toLatin1();
    xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return {};
    }
    const xcb_atom_t property = Atom(c, "TOLVANE_TEST_SELECTION");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual, 0, nullptr);
    xcb_convert_selection(c, w, Atom(c, selection), Atom(c, "UTF8_STRING"), property, XCB_CURRENT_TIME);
    xcb_flush(c);
    std::string text;
    QElapsedTimer waited;
    waited.start();
    bool answered = false;
    while (!answered && waited.elapsed() < timeoutMs) {
        xcb_generic_event_t* ev = xcb_poll_for_event(c);
        if (!ev) {
            QThread::msleep(20);
            continue;
        }
        if ((ev->response_type & ~0x80) == XCB_SELECTION_NOTIFY) {
            answered = true;
            if (reinterpret_cast<xcb_selection_notify_event_t*>(ev)->property != XCB_ATOM_NONE) {
                xcb_get_property_reply_t* r = xcb_get_property_reply(
                    c, xcb_get_property(c, 1, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16), nullptr);
                if (r) text.assign(static_cast<const char*>(xcb_get_property_value(r)),
                                   static_cast<size_t>(xcb_get_property_value_length(r)));
                free(r);
            }
        }
        free(ev);
    }
    xcb_destroy_window(c, w);
    xcb_disconnect(c);
    return text;
}

QProcessEnvironment Program_Environment(const XServer& x, const TempDataFolder& data, const InstalledProgram& installed,
                                        const std::string& connectTo, const std::string& caFile) {
    // Starting from installed.env keeps whatever the installed program needs, and the inserts
    // below override it.
    QProcessEnvironment env = installed.env;
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", x.display());
    env.insert("XDG_DATA_HOME", QString::fromStdString(data.home()));
    env.insert("TOLVANE_CONNECT_TO", QString::fromStdString(connectTo));
    env.insert("CURL_CA_BUNDLE", QString::fromStdString(caFile));
    env.insert("TZ", installed.timeZone);
    env.remove("XDG_RUNTIME_DIR");  // the single-instance names stay in the data folder
    return env;
}

RunningProgram::RunningProgram(const XServer& x, const TempDataFolder& data, const InstalledProgram& installed,
                               const std::string& connectTo, const std::string& caFile) {
    m_process.setProcessEnvironment(Program_Environment(x, data, installed, connectTo, caFile));
    // Merged channels let output() return the program's stdout and stderr together.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(installed.program, {});
    m_process.waitForStarted(kStateDeadlineMs);
}

RunningProgram::~RunningProgram() {
    if (m_process.state() == QProcess::NotRunning) return;
    // The program is killed without a SIGTERM first, so it gets no chance to save or clean up.
    m_process.kill();
    m_process.waitForFinished(5000);
}

// readAll() consumes what it returns, so a second call gives only output that came after the
// first.
std::string RunningProgram::output() { return m_process.readAll().toStdString(); }

}  // namespace testsupport
