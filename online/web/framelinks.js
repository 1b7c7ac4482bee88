// The page links of the frames of a service page. The player puts this script into every
// frame, inside a function that first declares `config` ({origins, linkKey}) and
// catchPageLinks (pagelinks.js); it holds nothing of the user's, since a frame of another
// origin can read it. A frame of a service origin posts its links to the top document, which
// takes them from service origins only.
if (window !== window.top && config.origins.indexOf(location.origin) >= 0) {
  catchPageLinks(function (address) {
    var message = {};
    message[config.linkKey] = address;
    // Only to a top document of a service origin.
    config.origins.forEach(function (origin) { window.top.postMessage(message, origin); });
  });
}
