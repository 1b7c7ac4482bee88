// window.external of a service page, in its top document. The player puts this script into
// the top document only, inside a function that first declares `config` ({token, origins,
// object, linkKey, mirror}), QWebChannel and catchPageLinks (pagelinks.js). The mirror and the
// token are in no other document's script: a frame of another origin can read what is put
// into its own documents. Frames hand their page links over through framelinks.js.
//
// The getters the player can know ahead (list items and count, login state and string, the
// playing song, upload progress) answer at once from a mirror that the player keeps up to
// date; every other method returns a promise of the player's answer. Names match without
// regard to case, as the original scripting interface matched them.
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

  var handLinkOver = function (address) { send('OpenLink', [address]); };
  catchPageLinks(handLinkOver);
  // A frame of this page, however deep (a window that holds this one, or one it opened, is none).
  var frameOfThisPage = function (source) {
    for (var w = source; w && w !== w.parent; w = w.parent) {
      if (w.parent === window) return true;
    }
    return false;
  };
  // The page links of frames, from frames of service origins only (each frame checks that the
  // documents above it are the service's too: framelinks.js).
  window.addEventListener('message', function (event) {
    var data = event.data;
    if (config.origins.indexOf(event.origin) < 0 || !data || typeof data !== 'object') return;
    if (!frameOfThisPage(event.source)) return;
    if (isPageLink(data[config.linkKey])) handLinkOver(data[config.linkKey]);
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
