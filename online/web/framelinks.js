// The page links of the frames of a service page. The player puts this script into every
// frame, inside a function that first declares `config` ({origins, linkKey}) and
// catchPageLinks (pagelinks.js); it holds nothing of the user's, since a frame of another
// origin can read it. A frame of a service origin posts its links to the top document, which
// takes them from service origins only, and only while every document above the frame, up to
// the top, is of a service origin too: a service page framed by a page of another origin
// acts for that page, not for the user.
if (window !== window.top && config.origins.indexOf(location.origin) >= 0) {
  var servicePagesUpToTheTop = function () {
    var above = location.ancestorOrigins;
    if (!above || !above.length) return false;
    for (var i = 0; i < above.length; i++) {
      if (config.origins.indexOf(above[i]) < 0) return false;
    }
    return true;
  };
  catchPageLinks(function (address) {
    if (!servicePagesUpToTheTop()) {
      console.warn('page link of a frame below another origin refused: ' + address);
      return;
    }
    var message = {};
    message[config.linkKey] = address;
    // Only to a top document of a service origin.
    config.origins.forEach(function (origin) { window.top.postMessage(message, origin); });
  });
}
