// Where a document of the player's pages stands, and what follows from it. The player puts this
// script into every document of its pages and windows, in a script world of the player's own
// that no page's script can see into or change, inside a function that first declares `config`
// ({origins, token}). It reports to the player through console lines that begin with the token,
// which no page knows.
//
// A document of a service origin whose frames above it, up to the top, are not all the
// service's does not run: framed by a page of another origin, it would act for that page (its
// script reaches the top document as a service page's), not for the user. A window keeps its
// opener only while it shows a service page that a service page opened, whose frames above it
// are the service's too: a page of another origin in a window could otherwise send the
// player's view to a page of its own, and a service page in a window that another origin's
// frame opened could reach the player's view through it. The user's input on a service
// document under an all-service chain is reported: input anywhere else (a frame of another
// origin in the page) is no word of the user's to the service's pages. Input in a frame of
// another origin than the top document's is reported as such: the browser lets that frame open,
// for a while, what only the user's word opens (a file chooser); input in any other document is
// reported too, so that the player knows where the user's last input landed.
//
// The player's view answers to its top document: the browser tells the top document of each
// navigation of it that it or a document of its own origin starts, never of one that a frame of
// another origin starts, and the top document reports each to the player (CTopNavigationGate),
// together with its own start. A running service page framed by a service page of another host
// is reported as well: the navigations of the top that it starts are not.
var isService = function (origin) { return config.origins.indexOf(origin) >= 0; };
var allService = function (origins) {
  for (var i = 0; i < origins.length; i++) {
    if (!isService(origins[i])) return false;
  }
  return true;
};
var report = function (kind, address) { console.log(config.token + ' ' + kind + ' ' + (address || location.href)); };
var servicePage = isService(location.origin);
var ancestors = location.ancestorOrigins || [];

if (servicePage && !allService(ancestors)) {
  window.stop();
  report('hidden');
  return;
}

if (window.top === window && window.opener) {
  var keep = false;
  if (servicePage) {
    try {
      var opener = window.opener;
      keep = isService(opener.location.origin) && allService(opener.location.ancestorOrigins || []);
    } catch (e) {
      keep = false;  // of another origin
    }
  }
  if (!keep) {
    window.opener = null;
    report('opener');
  }
}

if (window.top === window) {
  report('document');
  if (window.navigation) {
    navigation.addEventListener('navigate', function (event) {
      if (event.isTrusted) report('navigate', event.destination.url);
    });
  }
} else if (servicePage && ancestors.length && ancestors[ancestors.length - 1] !== location.origin) {
  report('service-frame');
}

var foreignFrame = !servicePage && window.top !== window && ancestors.length > 0 &&
    ancestors[ancestors.length - 1] !== location.origin;
var inputKind = servicePage ? 'input' : foreignFrame ? 'frame-input' : 'page-input';
['pointerdown', 'mousedown', 'touchstart', 'keydown'].forEach(function (type) {
  window.addEventListener(type, function (event) {
    if (event.isTrusted) report(inputKind);
  }, true);
});

// A frame of another origin opens no file chooser: the browser would let it, on the user's click
// in it, under the name of the service's page. Its own document stops it, since the report of
// where the input landed may reach the player only after the chooser has.
if (foreignFrame) {
  window.addEventListener('click', function (event) {
    var target = event.target;
    if (target instanceof HTMLInputElement && target.type === 'file') {
      event.preventDefault();
      report('frame-chooser');
    }
  }, true);
}
