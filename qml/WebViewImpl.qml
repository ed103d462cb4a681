// The platform web view of this build. It sits at the root of the module so
// that tools scanning the folders of pages never see the platform import.
import QtWebView as Platform

Platform.WebView {
}
