// The page links of one document of a service page: every way the document goes to a
// "selfopt://" address is caught and the link given to `handOver`: a click on a link, a
// navigation of the document (script, a form), a new window and a frame element of the
// document that is to show one. The browser cannot hand such an address to the player itself
// (it is no address it can represent), and refuses every navigation to one.
//
// Put, with the script that calls catchPageLinks, inside one function.
var isPageLink = function (address) { return typeof address === 'string' && address.indexOf('selfopt://') === 0; };

function catchPageLinks(handOver) {
  // A click on a link to a page link hands it over instead of navigating, unless the page's
  // own handlers cancelled the click. The check runs once the click has passed the page's
  // handlers, or right after it when a handler stopped it on its way.
  var clicking = null;
  window.addEventListener('click', function (event) {
    var link = event.target && event.target.closest ? event.target.closest('a[href], area[href]') : null;
    var address = link ? link.getAttribute('href') : '';
    if (!isPageLink(address)) return;
    // The browser's form of the address, as a navigation to it names it.
    var click = clicking = {done: false, url: link.href};
    var follow = function () {
      if (click.done) return;
      click.done = true;
      if (clicking === click) clicking = null;
      if (event.defaultPrevented) return;
      event.preventDefault();
      handOver(address);
    };
    window.addEventListener('click', follow, {once: true});
    setTimeout(follow, 0);
  }, true);

  // The document going to a page link otherwise: script, a form, or the link whose click a
  // handler stopped (the click's own check hands that one over). The address arrives with its
  // non-ASCII text percent-encoded, which pages never meant, and a form adds its query after
  // the last group: both are undone.
  if (window.navigation) {
    navigation.addEventListener('navigate', function (event) {
      var address = event.destination.url;
      if (!isPageLink(address)) return;
      event.preventDefault();
      if (clicking && clicking.url === address) return;
      handOver(address.replace(/\}\?[^}]*$/, '}').replace(/(?:%[89A-Fa-f][0-9A-Fa-f])+/g, function (run) {
        try { return decodeURIComponent(run); } catch (e) { return run; }
      }));
    });
  }

  // A frame element to show a page link, as the document gets it or its address changes: its
  // link is handed over as the page wrote it, once per change (the browser refuses the frame's
  // navigation itself).
  var isFrame = function (node) { return node.localName === 'iframe' || node.localName === 'frame'; };
  new MutationObserver(function (records) {
    var handled = new Set();
    var look = function (frame) {
      if (handled.has(frame) || !frame.isConnected) return;
      handled.add(frame);
      var address = frame.getAttribute('src');
      if (isPageLink(address)) handOver(address);
    };
    records.forEach(function (record) {
      if (record.type === 'attributes') {
        if (isFrame(record.target)) look(record.target);
        return;
      }
      record.addedNodes.forEach(function (node) {
        if (node.nodeType !== Node.ELEMENT_NODE) return;
        if (isFrame(node)) look(node);
        node.querySelectorAll('iframe[src], frame[src]').forEach(look);
      });
    });
  }).observe(document, {childList: true, subtree: true, attributes: true, attributeFilter: ['src']});

  // A new window for a page link.
  var openWindow = window.open;
  window.open = function (address) {
    if (address !== undefined && isPageLink(String(address))) {
      handOver(String(address));
      return null;
    }
    return openWindow.apply(this, arguments);
  };
}
