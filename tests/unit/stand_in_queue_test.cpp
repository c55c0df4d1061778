// The stand-in's message queue and window procedure as the main loop relies on them: one
// message per peek in posting order, never waiting, the quit request with its code, dispatch to
// the registered procedure, and closing the window ending in a quit request with code 0.
#include "support/program_fixture.h"

#include "app/main_window.h"
#include "platform/stand_in.h"

#include <vector>

namespace
{

struct Received
{
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Received> s_received;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    s_received.push_back({window, message, wParam, lParam});
    if (message == 0x0401)
        return 77;
    return DefWindowProcA(window, message, wParam, lParam);
}

class StandInQueue : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        s_received.clear();
    }

    static HWND MakeRecordingWindow()
    {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = "Recording";
        RegisterClassExA(&windowClass);
        return CreateWindowExA(0, "Recording", "", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr,
                               nullptr, nullptr);
    }
};

TEST_F(StandInQueue, PeekRemovesOneMessageAtATimeInPostingOrder)
{
    HWND window = MakeRecordingWindow();
    ASSERT_NE(window, nullptr);
    for (WPARAM code : {VK_F4, VK_F1, VK_ESCAPE})
        PostMessageA(window, WM_KEYDOWN, code, 0);
    ASSERT_EQ(StandInQueuedMessages(), 3);

    MSG msg{};
    // A look without removing leaves the queue as it is.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, VK_F4);
    EXPECT_EQ(StandInQueuedMessages(), 3);

    int left = 3;
    for (WPARAM expected : {VK_F4, VK_F1, VK_ESCAPE})
    {
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.hwnd, window);
        EXPECT_EQ(msg.message, WM_KEYDOWN);
        EXPECT_EQ(msg.wParam, expected);
        EXPECT_EQ(StandInQueuedMessages(), --left);
    }
    // An empty queue gives no message at once and leaves the record holding the last one, which
    // is what keeps the main loop going in a pass without a message.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, VK_ESCAPE);
    EXPECT_TRUE(s_received.empty()) << "peeking dispatches nothing";
}

TEST_F(StandInQueue, QuitRequestIsAppendedWithItsCode)
{
    HWND window = MakeRecordingWindow();
    for (int code : {0, 2})
    {
        SCOPED_TRACE(code);
        PostMessageA(window, WM_KEYDOWN, VK_F2, 0);
        PostQuitMessage(code);
        MSG msg{};
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, WM_KEYDOWN) << "the quit request goes behind what was queued";
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, WM_QUIT);
        EXPECT_EQ(msg.wParam, static_cast<WPARAM>(code));
        EXPECT_EQ(StandInQueuedMessages(), 0);
    }
}

TEST_F(StandInQueue, FullQueueStillTakesTheQuitRequest)
{
    HWND window = MakeRecordingWindow();
    int posted = 0;
    while (PostMessageA(window, WM_KEYDOWN, VK_F1, 0))
        ++posted;
    PostQuitMessage(2);
    MSG msg{};
    MSG last{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        last = msg;
    EXPECT_GT(posted, 0);
    EXPECT_EQ(last.message, WM_QUIT);
    EXPECT_EQ(last.wParam, 2u);
}

TEST_F(StandInQueue, TranslateAddsNothingAndDispatchCallsTheRegisteredProcedure)
{
    HWND window = MakeRecordingWindow();
    PostMessageA(window, 0x0401, 5, -9);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    TranslateMessage(&msg);
    EXPECT_EQ(StandInQueuedMessages(), 0) << "no character messages";
    EXPECT_EQ(DispatchMessageA(&msg), 77);
    ASSERT_EQ(s_received.size(), 1u);
    EXPECT_EQ(s_received[0].window, window);
    EXPECT_EQ(s_received[0].message, 0x0401u);
    EXPECT_EQ(s_received[0].wParam, 5u);
    EXPECT_EQ(s_received[0].lParam, -9);
}

TEST_F(StandInQueue, DefaultCloseDestroysTheWindowWhichHearsDestroy)
{
    HWND window = MakeRecordingWindow();
    PostMessageA(window, WM_CLOSE, 0, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&msg);
    ASSERT_EQ(s_received.size(), 2u);
    EXPECT_EQ(s_received[0].message, WM_CLOSE);
    EXPECT_EQ(s_received[1].message, WM_DESTROY);
    EXPECT_EQ(s_received[1].window, window);
    EXPECT_EQ(StandInMainWindow(), nullptr);
    EXPECT_FALSE(PostMessageA(window, WM_KEYDOWN, VK_F1, 0)) << "the window is gone";
    // The default handling posts nothing by itself; other messages it ignores.
    EXPECT_EQ(StandInQueuedMessages(), 0);
}

struct ProcCase
{
    UINT message;
    WPARAM wParam;
    bool quits;
};

// The program's own window procedure: Escape and the window's destruction ask to quit with
// code 0; everything else, other key-downs included, asks nothing.
TEST_F(StandInQueue, MainWindowProcedureAsksToQuitOnEscapeAndOnClose)
{
    const ProcCase cases[] = {
        {WM_KEYDOWN, VK_ESCAPE, true}, {WM_CLOSE, 0, true},        {WM_DESTROY, 0, true},
        {WM_KEYDOWN, VK_F1, false},    {WM_KEYDOWN, 'A', false},   {0x0101, VK_ESCAPE, false},
        {0x0102, 0x1B, false},         {0x0104, VK_ESCAPE, false}, // key-up, char, Alt+key
    };
    for (const ProcCase& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "message " << test.message << " " << test.wParam);
        ResetProgramGlobals();
        CreateMainWindow();
        ASSERT_NE(g_hwnd, nullptr);
        PostMessageA(g_hwnd, test.message, test.wParam, 0);
        MSG msg{};
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        DispatchMessageA(&msg);
        MSG next{};
        const bool queued = PeekMessageA(&next, nullptr, 0, 0, PM_REMOVE) != 0;
        EXPECT_EQ(queued, test.quits);
        if (queued)
        {
            EXPECT_EQ(next.message, WM_QUIT);
            EXPECT_EQ(next.wParam, 0u);
        }
        EXPECT_EQ(StandInQueuedMessages(), 0) << "at most one quit request";
    }
}

} // namespace
