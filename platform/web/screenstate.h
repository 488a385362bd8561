#pragma once

// What the window shows of the address asked for last. The browser moves it
// on at each stage of a load, raise or preview, and asks it whether the
// screen already shows what the caption and Delete will name: until it does,
// the caption says the browser is busy and Delete takes nothing.
class ScreenState
{
public:
    enum class Shows
    {
        // The empty document a view made afresh shows, reported unloaded.
        Empty,
        // A picture is asked for and nothing of it is on screen yet: what
        // was there before stays, whole, until it is.
        Old,
        // The picture asked for is on screen as its preview, while a view
        // under it gets the engine's drawing ready.
        Preview,
        // The view on show holds the picture asked for, seen drawn.
        Picture,
        // The view on show loads a page, a folder or a web address, or our
        // page for what the engine cannot display; what was on screen
        // before stays until it has.
        PageLoading,
        // The view on show holds the page asked for.
        Page,
        // A picture of a format the engine cannot show is asked for, and
        // nothing of it is on screen yet: what was there before stays.
        NativeDecoding,
        // Its picture, decoded by us, is on screen over the views, while
        // the view on show loads the page of ours that names it.
        NativeLoading,
        // Its picture is on screen over the view on show, which holds the
        // page of ours that names it.
        Native
    };

    Shows shows() const { return shows_; }

    void askEmpty() { shows_ = Shows::Empty; }
    void askPicture() { shows_ = Shows::Old; }
    void askPage() { shows_ = Shows::PageLoading; }
    void askNative() { shows_ = Shows::NativeDecoding; }
    // The preview of the picture asked for has been drawn into the window.
    void previewDrawn();
    // The view that has drawn the picture asked for is on show.
    void raised() { shows_ = Shows::Picture; }
    // The view on show has loaded the page asked for, or the one of ours
    // that names the picture of a format the engine cannot show.
    void pageLoaded();

    // Whether the picture or page asked for is on screen, whole or as its
    // preview.
    bool showsRequest() const;
    // Whether a view under the one on show gets the picture asked for ready.
    bool awaitsPicture() const { return shows_ == Shows::Old || shows_ == Shows::Preview; }

private:
    Shows shows_ = Shows::Empty;
};
