// window.external of the service's pages, and the hand-over of their "selfopt://" links. The
// player puts this script into each document of a page it shows, frames included, inside a
// function that first declares `config` ({token, origins, object, mirror}) and QWebChannel.
// Only documents of a service origin do anything; only the top one gets window.external.
//
// The getters the player can know ahead (list items and count, login state and string, the
// playing song, upload progress) answer at once from a mirror that the player keeps up to
// date; every other method returns a promise of the player's answer. Names match without
// regard to case, as the original scripting interface matched them.
//
// The browser cannot hand a "selfopt://" address to the player itself (it is no address it
// can represent), so every way a document goes there is caught here and the link handed over:
// a click on a link, a navigation of the document (script, a form) and a new window. A frame
// hands its links to the top document, which takes them from frames of service origins only.
var isPageLink = function (address) { return typeof address === 'string' && address.indexOf('selfopt://') === 0; };
// How this document hands a page link to the player.
var handLinkOver = null;
if (config.origins.indexOf(location.origin) >= 0 && window === window.top) {
  var mirror = config.mirror;
  var pending = {};
  var nextCall = 1;
  var bridge = null;
  var queued = [];

  var send = function (method, args) {
    return new Promise(function (resolve) {
      var id = nextCall++;
      pending[id] = resolve;
      if (bridge) bridge.call(id, method, args);
      else queued.push([id, method, args]);
    });
  };

  // Where the player's pushes arrive: a name only the player knows.
  Object.defineProperty(window, config.token, {
    value: Object.freeze({
      update: function (parts) {
        Object.keys(parts).forEach(function (key) { mirror[key] = parts[key]; });
      },
      resolve: function (id, value) {
        var done = pending[id];
        if (!done) return;
        delete pending[id];
        done(value);
      }
    })
  });

  var text = function (v) { return v === undefined || v === null ? '' : String(v); };
  var long = function (v) { return Number(v) | 0; };
  var short = function (v) { return (Number(v) << 16) >> 16; };
  var own = function (map, key) { return Object.prototype.hasOwnProperty.call(map, key); };

  var methods = {
    MPlay: function (action, song, index, count) {
      return send('MPlay', [text(action), text(song), short(index), short(count)]);
    },
    GetItem: function (index) {
      var i = long(index);
      return i >= 0 && i < mirror.items.length ? mirror.items[i] : '';
    },
    GetItemCount: function () { return mirror.items.length; },
    AddMusic: function () { return send('AddMusic', []); },
    DelMusic: function (indexes) { return send('DelMusic', [text(indexes)]); },
    UploadMusic: function (index, url) { return send('UploadMusic', [long(index), text(url)]); },
    IsLogin: function () {
      if (mirror.loggedIn) return 0;
      send('IsLogin', []);
      return -1;
    },
    CancelUpload: function (gid) { return send('CancelUpload', [text(gid)]); },
    PlaySong: function (index) { return send('PlaySong', [long(index)]); },
    GetLoginString: function () { return mirror.loginString; },
    GetProgress: function (gid) {
      var key = text(gid);
      return own(mirror.progress, key) ? mirror.progress[key] : -1;
    },
    GetPlayingMusicID: function () { return mirror.playingId; },
    SleepExT: function (ms) { return send('SleepExT', [long(ms)]); }
  };
  var byName = {};
  Object.keys(methods).forEach(function (name) { byName[name.toLowerCase()] = methods[name]; });
  var external = new Proxy({}, {
    get: function (target, name) {
      return typeof name === 'string' && own(byName, name.toLowerCase()) ? byName[name.toLowerCase()] : undefined;
    },
    has: function (target, name) { return typeof name === 'string' && own(byName, name.toLowerCase()); }
  });
  Object.defineProperty(window, 'external', {value: external, configurable: true, writable: true});

  handLinkOver = function (address) { send('OpenLink', [address]); };
  window.addEventListener('message', function (event) {
    var data = event.data;
    if (config.origins.indexOf(event.origin) < 0 || !data || !isPageLink(data[config.token])) return;
    handLinkOver(data[config.token]);
  });

  if (window.qt && qt.webChannelTransport) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      bridge = channel.objects[config.object];
      bridge.call(0, 'Ready', []);
      queued.forEach(function (call) { bridge.call(call[0], call[1], call[2]); });
      queued = [];
    });
  }
}

if (config.origins.indexOf(location.origin) >= 0) {
  if (!handLinkOver) {
    handLinkOver = function (address) {
      var message = {};
      message[config.token] = address;
      // Only to a top document of a service origin.
      config.origins.forEach(function (origin) { window.top.postMessage(message, origin); });
    };
  }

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
      handLinkOver(address);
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
      handLinkOver(address.replace(/\}\?[^}]*$/, '}').replace(/(?:%[89A-Fa-f][0-9A-Fa-f])+/g, function (run) {
        try { return decodeURIComponent(run); } catch (e) { return run; }
      }));
    });
  }

  // A new window for a page link.
  var openWindow = window.open;
  window.open = function (address) {
    if (address !== undefined && isPageLink(String(address))) {
      handLinkOver(String(address));
      return null;
    }
    return openWindow.apply(this, arguments);
  };
}
