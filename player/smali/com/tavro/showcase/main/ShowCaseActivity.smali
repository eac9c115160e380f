# The player's only screen: a full-screen WebView that shows the HTML player of the assets.
# Every framework method called here exists with this signature from API level 21 on.
.class public Lcom/tavro/showcase/main/ShowCaseActivity;
.super Landroid/app/Activity;
.source "ShowCaseActivity.smali"

.field private webView:Landroid/webkit/WebView;

.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Landroid/app/Activity;-><init>()V
    return-void
.end method

.method protected onCreate(Landroid/os/Bundle;)V
    .registers 6
    invoke-super {p0, p1}, Landroid/app/Activity;->onCreate(Landroid/os/Bundle;)V

    new-instance v0, Landroid/webkit/WebView;
    invoke-direct {v0, p0}, Landroid/webkit/WebView;-><init>(Landroid/content/Context;)V
    iput-object v0, p0, Lcom/tavro/showcase/main/ShowCaseActivity;->webView:Landroid/webkit/WebView;

    # The page reads showcase.xml with XMLHttpRequest from a file: address, and the
    # background music starts without a tap.
    invoke-virtual {v0}, Landroid/webkit/WebView;->getSettings()Landroid/webkit/WebSettings;
    move-result-object v1
    const/4 v2, 0x1
    invoke-virtual {v1, v2}, Landroid/webkit/WebSettings;->setJavaScriptEnabled(Z)V
    invoke-virtual {v1, v2}, Landroid/webkit/WebSettings;->setAllowFileAccess(Z)V
    invoke-virtual {v1, v2}, Landroid/webkit/WebSettings;->setAllowFileAccessFromFileURLs(Z)V
    const/4 v2, 0x0
    invoke-virtual {v1, v2}, Landroid/webkit/WebSettings;->setMediaPlaybackRequiresUserGesture(Z)V
    # A page has a fixed layout: the system's font size must not grow its texts, and small
    # texts keep their size (the WebView's minimum font sizes are 8 px by default).
    const/16 v2, 0x64
    invoke-virtual {v1, v2}, Landroid/webkit/WebSettings;->setTextZoom(I)V
    const/4 v2, 0x1
    invoke-virtual {v1, v2}, Landroid/webkit/WebSettings;->setMinimumFontSize(I)V
    invoke-virtual {v1, v2}, Landroid/webkit/WebSettings;->setMinimumLogicalFontSize(I)V

    # Without a client every navigation would leave the app for the browser.
    new-instance v1, Lcom/tavro/showcase/main/PlayerClient;
    invoke-direct {v1, p0}, Lcom/tavro/showcase/main/PlayerClient;-><init>(Landroid/app/Activity;)V
    invoke-virtual {v0, v1}, Landroid/webkit/WebView;->setWebViewClient(Landroid/webkit/WebViewClient;)V

    # Edge-to-edge windows (target 35 on Android 15 and later) reach under the system bars
    # and cut-outs: the frame takes their insets as padding, so the WebView, and the page
    # letterboxed in it, stays inside the safe area. Where the system keeps the window out of
    # them, the insets are zero. The bars over the padding are black like the letterbox.
    new-instance v1, Landroid/widget/FrameLayout;
    invoke-direct {v1, p0}, Landroid/widget/FrameLayout;-><init>(Landroid/content/Context;)V
    const/high16 v2, -0x1000000
    invoke-virtual {v1, v2}, Landroid/view/View;->setBackgroundColor(I)V
    const/4 v2, 0x1
    invoke-virtual {v1, v2}, Landroid/view/View;->setFitsSystemWindows(Z)V
    invoke-virtual {v1, v0}, Landroid/view/ViewGroup;->addView(Landroid/view/View;)V
    invoke-virtual {p0, v1}, Landroid/app/Activity;->setContentView(Landroid/view/View;)V

    # After a restart the WebView gets its history back and shows the page it showed.
    if-eqz p1, :fresh
    invoke-virtual {v0, p1}, Landroid/webkit/WebView;->restoreState(Landroid/os/Bundle;)Landroid/webkit/WebBackForwardList;
    move-result-object v1
    if-eqz v1, :fresh
    return-void

    :fresh
    const-string v1, "file:///android_asset/player/index.html"
    invoke-virtual {v0, v1}, Landroid/webkit/WebView;->loadUrl(Ljava/lang/String;)V
    return-void
.end method

# The WebView's history (pages shown, an open enlarged picture, the music position the page
# keeps in its history state) survives a restart or the process being killed.
.method protected onSaveInstanceState(Landroid/os/Bundle;)V
    .registers 3
    invoke-super {p0, p1}, Landroid/app/Activity;->onSaveInstanceState(Landroid/os/Bundle;)V
    iget-object v0, p0, Lcom/tavro/showcase/main/ShowCaseActivity;->webView:Landroid/webkit/WebView;
    if-eqz v0, :done
    invoke-virtual {v0, p1}, Landroid/webkit/WebView;->saveState(Landroid/os/Bundle;)Landroid/webkit/WebBackForwardList;
    :done
    return-void
.end method

# Back walks the player's history: an enlarged picture is an entry of its own, so it closes
# first, then the pages go back; at the first page the app leaves as usual.
.method public onKeyDown(ILandroid/view/KeyEvent;)Z
    .registers 5
    const/4 v0, 0x4
    if-ne p1, v0, :default

    iget-object v0, p0, Lcom/tavro/showcase/main/ShowCaseActivity;->webView:Landroid/webkit/WebView;
    if-eqz v0, :default
    invoke-virtual {v0}, Landroid/webkit/WebView;->canGoBack()Z
    move-result v1
    if-eqz v1, :default
    invoke-virtual {v0}, Landroid/webkit/WebView;->goBack()V
    const/4 v1, 0x1
    return v1

    :default
    invoke-super {p0, p1, p2}, Landroid/app/Activity;->onKeyDown(ILandroid/view/KeyEvent;)Z
    move-result v1
    return v1
.end method

# The page hears these as visibility changes and pauses the music while the app is away.
.method protected onPause()V
    .registers 2
    invoke-super {p0}, Landroid/app/Activity;->onPause()V
    iget-object v0, p0, Lcom/tavro/showcase/main/ShowCaseActivity;->webView:Landroid/webkit/WebView;
    if-eqz v0, :done
    invoke-virtual {v0}, Landroid/webkit/WebView;->onPause()V
    :done
    return-void
.end method

.method protected onResume()V
    .registers 2
    invoke-super {p0}, Landroid/app/Activity;->onResume()V
    iget-object v0, p0, Lcom/tavro/showcase/main/ShowCaseActivity;->webView:Landroid/webkit/WebView;
    if-eqz v0, :done
    invoke-virtual {v0}, Landroid/webkit/WebView;->onResume()V
    :done
    return-void
.end method

.method protected onDestroy()V
    .registers 2
    iget-object v0, p0, Lcom/tavro/showcase/main/ShowCaseActivity;->webView:Landroid/webkit/WebView;
    if-eqz v0, :done
    invoke-virtual {v0}, Landroid/webkit/WebView;->destroy()V
    const/4 v0, 0x0
    iput-object v0, p0, Lcom/tavro/showcase/main/ShowCaseActivity;->webView:Landroid/webkit/WebView;
    :done
    invoke-super {p0}, Landroid/app/Activity;->onDestroy()V
    return-void
.end method
