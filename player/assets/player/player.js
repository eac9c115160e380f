// The showcase player: reads ../showcase.xml (the assets folder) and shows its pages.
// showcase.xml comes from a user's file, so it is untrusted: texts are inserted as text
// only, asset names are encoded into file names of the assets folder, and only web, mail
// and phone addresses may leave the player.
(function () {
    'use strict';

    // The assets folder: beside the player in a package; a web showcase's start page, one
    // folder up, names it (only these two are taken).
    var ASSETS = document.documentElement.getAttribute('data-assets') === 'assets/' ? 'assets/' : '../';
    var SHOWCASE_FILE = ASSETS + 'showcase.xml';
    var FAMILIES = ['"QmSerif", serif', '"QmSans", sans-serif', '"QmMono", monospace'];
    var DEFAULT_FAMILY = '"QmSans", sans-serif';
    var FACE_FAMILIES = ['QmSerif', 'QmSans', 'QmMono'];   // the names face_metrics.js uses
    var DEFAULT_FACE_FAMILY = 'QmSans';
    var OPEN_PROTOCOLS = ['http:', 'https:', 'mailto:', 'tel:'];
    var SWIPE_DISTANCE = 40;   // screen pixels
    var TAP_SLOP = 10;

    var KIND = { line: 0, rect: 1, ellipse: 2, text: 3, image: 4, imageList: 5, link: 6, button: 7, toolbar: 8 };

    var stage = document.getElementById('stage');
    var zoom = document.getElementById('zoom');
    var zoomImage = document.getElementById('zoom-image');
    var messageBox = document.getElementById('message');
    var safeAreaProbe = document.getElementById('safe-area');
    var SVG_NS = 'http://www.w3.org/2000/svg';

    var show = null;          // { mainPage, pageWidth, pageHeight, music, pages }
    var current = -1;         // position of the shown page in show.pages
    var itemNodes = [];       // the shown page's item elements by item-list position
    var gesture = null;       // the pointer gesture on the stage
    var suppressTap = false;  // set when a gesture was a swipe, so its click does nothing
    var music = null;

    // ---- reading showcase.xml ------------------------------------------------------------

    function children(parent, name) {
        var result = [];
        if (!parent) {
            return result;
        }
        for (var node = parent.firstElementChild; node; node = node.nextElementSibling) {
            if (node.nodeName === name) {
                result.push(node);
            }
        }
        return result;
    }

    function child(parent, name) {
        return children(parent, name)[0] || null;
    }

    function int(element, name, fallback) {
        var value = parseInt(element.getAttribute(name), 10);
        return isFinite(value) ? value : fallback;
    }

    function bool(element, name) {
        return String(element.getAttribute(name)).toLowerCase() === 'true';
    }

    function text(element, name) {
        var value = element.getAttribute(name);
        return value === null ? '' : value;
    }

    // Colours arrive as signed 32-bit Android ARGB integers (-16777216 is opaque black).
    function cssColor(value) {
        var v = parseInt(value, 10);
        if (!isFinite(v)) {
            return 'transparent';
        }
        v = v >>> 0;
        return 'rgba(' + ((v >>> 16) & 255) + ',' + ((v >>> 8) & 255) + ',' + (v & 255) + ','
            + (((v >>> 24) & 255) / 255) + ')';
    }

    function readItem(element) {
        var item = {
            kind: int(element, 'itemType', -1),
            left: int(element, 'left', 0),
            top: int(element, 'top', 0),
            width: int(element, 'width', 0),
            height: int(element, 'height', 0),
            opacity: Math.min(100, Math.max(0, int(element, 'transparency', 100))) / 100,
            content: element.textContent || ''
        };
        var names = {};
        for (var i = 0; i < element.attributes.length; ++i) {
            names[element.attributes[i].name] = element.attributes[i].value;
        }
        item.attr = function (name, fallback) { return int(element, name, fallback); };
        item.flag = function (name) { return bool(element, name); };
        item.str = function (name) { return text(element, name); };
        item.has = function (name) { return element.hasAttribute(name); };
        item.color = function (name) { return cssColor(names[name]); };
        if (item.kind === KIND.imageList) {
            item.content = '';
            item.images = children(child(element, 'Images'), 'Image').map(function (image) {
                return image.textContent || '';
            });
        }
        return item;
    }

    function readShowcase(xmlText) {
        if (!xmlText) {
            throw new Error('The file showcase.xml is empty.');
        }
        var doc = new DOMParser().parseFromString(xmlText, 'application/xml');
        var error = doc.getElementsByTagName('parsererror')[0];
        if (error) {
            throw new Error('The file showcase.xml is not well-formed XML.');
        }
        var root = doc.documentElement;
        if (!root || root.nodeName !== 'Showcase') {
            throw new Error('The file showcase.xml has no Showcase element.');
        }
        var application = child(child(root, 'Config'), 'Application');
        if (!application) {
            throw new Error('The file showcase.xml has no Config/Application element.');
        }
        var result = {
            mainPage: int(application, 'mainPage', -1),
            pageWidth: int(application, 'pageWidth', 0),
            pageHeight: int(application, 'pageHeight', 0),
            music: text(application, 'backgroundMusic'),
            pages: []
        };
        if (result.pageWidth <= 0 || result.pageHeight <= 0) {
            throw new Error('The page size in showcase.xml is not valid.');
        }
        children(child(root, 'Pages'), 'Page').forEach(function (page) {
            result.pages.push({
                pageIndex: int(page, 'pageIndex', -1),
                backgroundType: int(page, 'backgroundType', 0),
                backgroundFile: text(page, 'backgroundFile'),
                backgroundColor: cssColor(page.getAttribute('backgroundColor')),
                items: children(child(page, 'Items'), 'Item').map(readItem)
            });
        });
        if (result.pages.length === 0) {
            throw new Error('The showcase has no pages.');
        }
        return result;
    }

    // ---- small DOM helpers -----------------------------------------------------------------

    // An asset name becomes one file name in the assets folder: encoding keeps "/", ":" and
    // ".." from reaching another folder or another scheme.
    function assetUrl(name) {
        return name ? ASSETS + encodeURIComponent(name) : '';
    }

    function box(item, className) {
        var node = document.createElement('div');
        node.className = className;
        node.style.left = item.left + 'px';
        node.style.top = item.top + 'px';
        node.style.width = Math.max(0, item.width) + 'px';
        node.style.height = Math.max(0, item.height) + 'px';
        return node;
    }

    // A missing or broken picture leaves an empty box, never a broken-image sign.
    function picture(name, className) {
        var img = document.createElement('img');
        img.alt = '';
        img.draggable = false;
        if (className) {
            img.className = className;
        }
        img.addEventListener('error', function () { img.style.visibility = 'hidden'; });
        img.addEventListener('load', function () { img.style.visibility = ''; });
        if (name) {
            img.src = assetUrl(name);
        } else {
            img.style.visibility = 'hidden';
        }
        return img;
    }

    function pixelSize(points) {
        return Math.max(1, Math.round(points * 96 / 72));
    }

    function fontPixels(points) {
        return pixelSize(points) + 'px';
    }

    function family(fontName) {
        return FAMILIES[fontName] || DEFAULT_FAMILY;
    }

    // The writings whose words the editor spaces and punctuates from their own font (Qt shapes
    // them only with a font that has them): blanks, digits and punctuation after their letters
    // ask for that font, which the build adds as "<family> <writing>" for just those characters.
    var OWN_SPACE_SCRIPTS = [[0x0700, 0x074F, 'Syriac'], [0x0780, 0x07BF, 'Thaana'], [0x0900, 0x097F, 'Devanagari'],
        [0x0980, 0x09FF, 'Bengali'], [0x0A00, 0x0A7F, 'Gurmukhi'], [0x0A80, 0x0AFF, 'Gujarati'],
        [0x0B00, 0x0B7F, 'Oriya'], [0x0B80, 0x0BFF, 'Tamil'], [0x0C00, 0x0C7F, 'Telugu'], [0x0C80, 0x0CFF, 'Kannada'],
        [0x0D00, 0x0D7F, 'Malayalam'], [0x0D80, 0x0DFF, 'Sinhala'], [0x1780, 0x17FF, 'Khmer']];
    // Characters of no writing (Unicode's "Common" script), as far as the editor's fonts go.
    var COMMON = /[\u0000-\u0040\u005B-\u0060\u007B-\u00BF\u00D7\u00F7\u0964\u0965\u2000-\u206F\u20A0-\u20CF\u2100-\u2BFF\u3000-\u3003\uD800-\uDFFF\uFE00-\uFE0F\uFF01-\uFF20]/;
    function ownSpaceScript(c) {
        var code = c.charCodeAt(0);
        for (var i = 0; i < OWN_SPACE_SCRIPTS.length; i++) {
            if (code >= OWN_SPACE_SCRIPTS[i][0] && code <= OWN_SPACE_SCRIPTS[i][1]) {
                return OWN_SPACE_SCRIPTS[i][2];
            }
        }
        return '';
    }

    // Blanks: white space other than line breaks and no-break spaces (those are visible text
    // to the editor's layout).
    var BLANK = /[^\S\n\u00a0\u2007\u202f]/;

    // Appends a text as the editor draws it: "&" underlines the next character and "&&"
    // shows one "&". With underline the editor underlines a line up to its last visible
    // character, and of the blanks after it only the first one before a line break, all of
    // them at the end of the text when the line fits the box with them, none where the line
    // wraps. wraps: the offsets in value where the editor starts a wrapped line (the lines
    // break there); none when the browser is to wrap. Returns what endUnderlines decides once
    // the text is laid out.
    // family: the player's family of the text (for the spaces and punctuation of some writings).
    function appendMnemonicText(node, value, underline, wraps, family) {
        // The writing of the letter before each character of no writing (after it at the start):
        // the spaces, digits and punctuation of some writings come from their own font.
        var writings = [];
        var current = null;
        for (var w = 0; w < value.length; w++) {
            if (!COMMON.test(value.charAt(w))) {
                current = ownSpaceScript(value.charAt(w));
                for (var back = w - 1; back >= 0 && writings[back] === null; back--) {
                    writings[back] = current;
                }
                writings[w] = '';
            } else {
                writings[w] = current;
            }
        }
        var groups = [];   // runs of one kind ('break', 'wrap', 'blank' or 'ink'), marked or not
        for (var i = 0; i < value.length; ++i) {
            if (wraps && wraps[i]) {
                var directions = typeof wraps[i] === 'string' ? wraps[i] : '';
                var blanks = groups.length && groups[groups.length - 1].kind === 'blank' ? groups[groups.length - 1] : null;
                if (blanks) {
                    blanks.beforeWrap = true;
                    blanks.endMark = directions.charAt(0);
                }
                groups.push({ kind: 'wrap', endMark: blanks ? '' : directions.charAt(0), startMark: directions.charAt(1) });
            }
            var c = value.charAt(i);
            var marked = false;
            if (c === '&') {
                if (i + 1 >= value.length) {
                    break;
                }
                c = value.charAt(++i);
                marked = c !== '&';
            }
            var kind = c === '\n' ? 'break' : BLANK.test(c) ? 'blank' : 'ink';
            var writing = kind === 'break' ? '' : writings[i] || '';
            var last = groups[groups.length - 1];
            if (last && last.kind === kind && last.marked === marked && last.writing === writing) {
                last.text += c;
            } else {
                groups.push({ kind: kind, marked: marked, text: c, writing: writing });
            }
        }
        // What follows each run of blanks on its line: visible text, a line break or the end.
        var next = 'end';
        for (var g = groups.length - 1; g >= 0; --g) {
            if (groups[g].kind === 'blank') {
                groups[g].before = next;
            } else if (groups[g].kind !== 'wrap') {
                next = groups[g].kind;
            }
        }
        var layout = { node: node, gaps: [], ends: [], spaceFamilies: [] };
        var waiting = [];    // underlined blanks before visible text not yet appended
        var first = true;    // the next blank is the first after visible text or a break
        var spaced = function (element, group) {
            if (group.writing && family) {
                var spaceFamily = '"' + family + ' ' + group.writing + '"';
                if (layout.spaceFamilies.indexOf(spaceFamily) < 0) {
                    layout.spaceFamilies.push(spaceFamily);
                }
                element.style.fontFamily = spaceFamily + ', "' + family + '"';
                // Another font's heights must not make the line taller than the editor's pitch.
                element.style.lineHeight = '0';
            }
            return element;
        };
        var underlined = function (text, group) {
            var span = document.createElement('span');
            span.className = 'underline';
            span.textContent = text;
            node.appendChild(spaced(span, group));
            return span;
        };
        groups.forEach(function (group) {
            // A wrapped line starts here. A browser orders the characters of each line on its
            // own: a mark of the way the last visible character above the wrap and the first
            // one below it run in the whole text keeps them so.
            if (group.kind === 'wrap') {
                appendMark(node, group.endMark);
                node.appendChild(document.createElement('br'));
                appendMark(node, group.startMark);
                return;
            }
            // The blanks at the end of a wrapped line take no room (the editor places the line
            // by its visible text) and are never underlined.
            if (group.beforeWrap) {
                appendMark(node, group.endMark);
                var hanging = document.createElement('span');
                hanging.className = 'wrapped';
                hanging.textContent = group.text;
                node.appendChild(hanging);
                return;
            }
            var decorated = underline || group.marked;
            var text = group.kind === 'ink' ? keepTogether(group.text) : group.text;
            if (group.kind === 'blank' && decorated && group.before === 'ink') {
                waiting.push(underlined(text, group));
                text = '';
            } else if (group.kind === 'blank' && decorated && group.before === 'end') {
                layout.ends.push(underlined(text, group));
                text = '';
            } else if (group.kind === 'blank' && decorated && first) {
                underlined(text.charAt(0), group);
                text = text.slice(1);
            } else if (group.kind === 'ink' && decorated) {
                var span = underlined(text, group);
                text = '';
                waiting.forEach(function (blank) { layout.gaps.push({ blank: blank, ink: span.firstChild }); });
            }
            if (text && group.writing && family) {
                var own = document.createElement('span');
                own.textContent = text;
                node.appendChild(spaced(own, group));
                if (group.kind === 'ink') {
                    waiting.forEach(function (blank) { layout.gaps.push({ blank: blank, ink: own.firstChild }); });
                }
            } else if (text) {
                var plain = document.createTextNode(text);
                node.appendChild(plain);
                if (group.kind === 'ink') {
                    waiting.forEach(function (blank) { layout.gaps.push({ blank: blank, ink: plain }); });
                }
            }
            if (group.kind === 'ink') {
                waiting = [];
            }
            first = group.kind !== 'blank';
        });
        return layout;
    }

    // Settles once the faces of the text's characters (spec: style, weight, size and family)
    // and the fonts of its spaces (families, see appendMnemonicText) have loaded or failed.
    function fontsLoaded(spec, text, spaceFamilies) {
        var size = spec.split(' ').slice(0, 3).join(' ');
        var settled = function (promise) { return promise.then(function () {}, function () {}); };
        return Promise.all([settled(document.fonts.load(spec, text))].concat(spaceFamilies.map(function (name) {
            return settled(document.fonts.load(size + ' ' + name, ' '));
        })));
    }

    // "r": a right-to-left mark, "l": a left-to-right one, "a": an Arabic letter mark, else none.
    var MARKS = { l: '\u200e', r: '\u200f', a: '\u061c' };
    function appendMark(node, direction) {
        if (MARKS[direction]) {
            node.appendChild(document.createTextNode(MARKS[direction]));
        }
    }

    // Blanks where the browser wrapped the line hang at its end: no underline there. Blanks
    // at the end of the text keep theirs only when they end inside the box.
    function endUnderlines(layout) {
        layout.gaps.forEach(function (gap) {
            var blank = gap.blank.getBoundingClientRect();
            var range = document.createRange();
            range.setStart(gap.ink, 0);
            range.setEnd(gap.ink, 1);
            if (range.getBoundingClientRect().top > blank.top + blank.height / 2) {
                gap.blank.classList.remove('underline');
            }
        });
        var last = layout.ends[layout.ends.length - 1];
        if (last && last.getBoundingClientRect().right > layout.node.getBoundingClientRect().right + 0.01) {
            layout.ends.forEach(function (blank) { blank.classList.remove('underline'); });
        }
    }

    // A tap that was not part of a swipe.
    function onTap(node, handler) {
        node.addEventListener('click', function (event) {
            if (suppressTap) {
                return;
            }
            event.stopPropagation();
            handler(event);
        });
    }

    // What a tappable item is for assistive technology and the keyboard: a link or a button
    // with a name, reached with Tab and followed with Enter (and Space for a button).
    function actionable(node, role, name, handler) {
        node.setAttribute('role', role);
        node.tabIndex = 0;
        if (name) {
            node.setAttribute('aria-label', name);
        }
        node.addEventListener('keydown', function (event) {
            if (event.key === 'Enter' || (role === 'button' && event.key === ' ')) {
                event.preventDefault();
                event.stopPropagation();
                handler(event);
            }
        });
    }

    function targetName(item) {
        if (item.attr('linkType', 1) === 0) {
            var position = pagePosition(item.attr('linkedPage', -1));
            return position >= 0 ? 'Page ' + (position + 1) : '';
        }
        return String(item.content || '').trim();
    }

    // ---- items -----------------------------------------------------------------------------

    // Shapes as the editor draws them: a line runs between the centres of its start pixel
    // (left, top) and its end pixel (left + width, top + height) with square caps; a box or
    // an ellipse covers width x height pixels from (left, top) with its border inside, and a
    // border at least half as wide as the shape fills it with the border colour.
    function shape(item, kind) {
        var svg = document.createElementNS(SVG_NS, 'svg');
        svg.setAttribute('class', 'shape');
        svg.setAttribute('width', show.pageWidth);
        svg.setAttribute('height', show.pageHeight);
        var node;
        if (kind === KIND.line) {
            node = document.createElementNS(SVG_NS, 'line');
            node.setAttribute('x1', item.left + 0.5);
            node.setAttribute('y1', item.top + 0.5);
            node.setAttribute('x2', item.left + item.width + 0.5);
            node.setAttribute('y2', item.top + item.height + 0.5);
            node.setAttribute('stroke', item.color('lineColor'));
            node.setAttribute('stroke-width', Math.max(1, item.attr('lineWidth', 1)));
            node.setAttribute('stroke-linecap', 'square');
        } else {
            var w = Math.max(0, item.width);
            var h = Math.max(0, item.height);
            var border = Math.max(0, item.attr('borderWidth', 1));
            var fill = item.color('backgroundColor');
            var inset = 0;
            if (border > 0 && 2 * border >= Math.min(w, h)) {
                fill = item.color('borderColor');
                border = 0;
            } else {
                inset = border / 2;
            }
            if (kind === KIND.rect) {
                node = document.createElementNS(SVG_NS, 'rect');
                node.setAttribute('x', item.left + inset);
                node.setAttribute('y', item.top + inset);
                node.setAttribute('width', Math.max(0, w - 2 * inset));
                node.setAttribute('height', Math.max(0, h - 2 * inset));
            } else {
                node = document.createElementNS(SVG_NS, 'ellipse');
                node.setAttribute('cx', item.left + w / 2);
                node.setAttribute('cy', item.top + h / 2);
                node.setAttribute('rx', Math.max(0, w / 2 - inset));
                node.setAttribute('ry', Math.max(0, h / 2 - inset));
            }
            node.setAttribute('fill', fill);
            if (border > 0) {
                node.setAttribute('stroke', item.color('borderColor'));
                node.setAttribute('stroke-width', border);
                node.setAttribute('stroke-linejoin', 'miter');
            }
        }
        svg.appendChild(node);
        return svg;
    }

    // The editor's lines: its text layout puts line n's baseline at n * ceil(ascent + descent
    // + leading) + round(ascent), each metric of the face rounded to 1/64 px. Null when the
    // face's metrics are unknown.
    function editorLines(fontName, bold, italic, px) {
        var table = window.QM_FACE_METRICS || {};
        var name = FACE_FAMILIES[fontName] || DEFAULT_FACE_FAMILY;
        var weight = bold ? '700' : '400';
        var m = table[name + ' ' + weight + ' ' + (italic ? 'italic' : 'normal')]
            || table[name + ' ' + weight + ' normal'];   // a family without italics is slanted
        if (!m || !(m.unitsPerEm > 0)) {
            return null;
        }
        var pixels = function (units) { return Math.round(units * px * 64 / m.unitsPerEm) / 64; };
        var ascent = pixels(m.ascender);
        return {
            pitch: Math.ceil(ascent + pixels(m.descender) + pixels(m.lineGap)),
            baseline: Math.round(ascent),
            // The height of a caption's box: ascent and descent, each rounded.
            height: Math.round(ascent) + Math.round(pixels(m.descender))
        };
    }

    // Where this browser puts the first baseline of a text in the given face and line
    // height, measured on a hidden probe once per face, size and pitch.
    var browserBaselines = {};
    function browserBaseline(style, lineHeight) {
        var key = [style.fontStyle, style.fontWeight, style.fontSize, style.fontFamily, lineHeight].join('|');
        if (!(key in browserBaselines)) {
            var probe = document.createElement('div');
            probe.className = 'probe';
            ['fontFamily', 'fontSize', 'fontWeight', 'fontStyle'].forEach(function (name) {
                probe.style[name] = style[name];
            });
            probe.style.lineHeight = lineHeight + 'px';
            probe.textContent = 'H';
            var mark = document.createElement('span');
            mark.className = 'baseline-mark';
            probe.appendChild(mark);
            document.body.appendChild(probe);
            browserBaselines[key] = Math.round(mark.getBoundingClientRect().top - probe.getBoundingClientRect().top);
            document.body.removeChild(probe);
        }
        return browserBaselines[key];
    }

    // A text's paragraph direction by Unicode's rule: its first strong character. Written
    // as character ranges, as older web views know no Unicode property classes; digits,
    // punctuation, symbols and combining marks are skipped. An astral character is judged
    // by its high surrogate (the right-to-left writings lie in U+10800-U+10FFF and
    // U+1E800-U+1EFFF; emoji and symbols in U+1F000-U+1FFFF are neutral).
    var STRONG_RTL = /[\u0590-\u05FF\u0608\u060B\u060D\u061B-\u064A\u066D-\u066F\u0671-\u06D5\u06E5\u06E6\u06EE\u06EF\u06FA-\u08FF\u200F\uFB1D-\uFDFF\uFE70-\uFEFE\uD802\uD803\uD83A\uD83B]/;
    var STRONG_LTR = /[A-Za-z\u00AA\u00B5\u00BA\u00C0-\u00D6\u00D8-\u00F6\u00F8-\u02FF\u0370-\u0482\u048A-\u058F\u0900-\u1FFF\u200E\u2C00-\u2DFF\u3040-\uD7FF\uF900-\uFB1C\uFF21-\uFF3A\uFF41-\uFF5A\uFF66-\uFFDC\uD800\uD801\uD804-\uD839\uD840-\uDBFF]/;
    function startsRightToLeft(value) {
        for (var i = 0; i < value.length; i++) {
            var c = value.charAt(i);
            if (STRONG_RTL.test(c)) {
                return true;
            }
            if (STRONG_LTR.test(c)) {
                return false;
            }
        }
        return false;
    }

    // Where the editor's line breaking keeps text together and a browser's would not: in a
    // number with a hyphen (03-1234567) and inside a Korean word (a browser breaks between its
    // syllables, the editor only at spaces). A word joiner there forbids the break and draws
    // nothing.
    function keepTogether(value) {
        return value.replace(/(\d)-(?=\d)/g, '$1-\u2060')
            .replace(/([\uAC00-\uD7A3])(?=[\uAC00-\uD7A3])/g, '$1\u2060');
    }

    // The edge an item's alignment puts lines at, as the editor places them: 0 left,
    // 1 centre, 2 right, 3 the start of the writing (left or right by its direction).
    var PLACES = ['left', 'center', 'right'];
    function placed(alignment, rightToLeft) {
        if (alignment === 3) {
            return rightToLeft ? 'right' : 'left';
        }
        return PLACES[alignment] || 'left';
    }

    function textItem(item) {
        var node = box(item, 'text');
        var fontName = item.attr('fontName', 0);
        var px = pixelSize(item.attr('fontSize', 12));
        var bold = item.flag('bold');
        var italic = item.flag('italic');
        node.style.fontFamily = family(fontName);
        node.style.fontSize = px + 'px';
        node.style.color = item.color('fontColor');
        node.style.fontWeight = bold ? '700' : '400';
        node.style.fontStyle = italic ? 'italic' : 'normal';
        if (item.flag('shadow')) {
            node.style.textShadow = '2px 2px 3px ' + item.color('shadowColor');
        }
        var lines = document.createElement('div');
        lines.className = 'lines';
        var content = item.content.replace(/\r\n?/g, '\n');
        var rightToLeft = startsRightToLeft(content);
        node.dir = rightToLeft ? 'rtl' : 'ltr';
        node.style.textAlign = placed(item.attr('alignment', 0), rightToLeft);
        // The editor's lines, where the build wrote them: the text breaks at its wraps and
        // line breaks only. Without them (an older build) the browser wraps.
        var wraps = null;
        if (item.has('wraps')) {
            wraps = {};
            item.str('wraps').split(' ').forEach(function (wrap) {
                var parts = wrap.split(':');
                if (parts[0]) {
                    wraps[parts[0]] = parts[1] || true;
                }
            });
            node.classList.add('wrapped-by-editor');
        }
        var underlines = appendMnemonicText(lines, content, item.flag('underline'), wraps,
            FACE_FAMILIES[fontName] || DEFAULT_FACE_FAMILY);
        node.appendChild(lines);

        // The editor's line pitch, and its first baseline once the face is there to measure
        // where this browser puts it; data-lines tells when the text has its final place.
        var editor = editorLines(fontName, bold, italic, px);
        if (editor) {
            node.style.lineHeight = editor.pitch + 'px';
        }
        var place = function () {
            if (editor) {
                lines.style.top = (editor.baseline - browserBaseline(node.style, editor.pitch)) + 'px';
            }
            endUnderlines(underlines);
            node.dataset.lines = editor ? 'editor' : 'browser';
        };
        var spec = node.style.fontStyle + ' ' + node.style.fontWeight + ' ' + node.style.fontSize + ' '
            + node.style.fontFamily;
        // The face and the fallback fonts of this text's characters: a text is final once
        // every font it draws with is there.
        fontsLoaded(spec, 'H' + content, underlines.spaceFamilies).then(place);
        return node;
    }

    function imageItem(item) {
        var node = box(item, 'image');
        var img = picture(item.content, 'fill');
        // The item's name is the picture's words for screen readers.
        img.alt = item.str('imageName');
        node.appendChild(img);
        var linkedPage = item.attr('linkedPage', -1);
        var zoomable = item.flag('canZoomin');
        if (linkedPage >= 0 || zoomable) {
            node.classList.add('tappable');
            var act = function () {
                if (linkedPage >= 0) {
                    goToPage(linkedPage);
                } else {
                    openZoom(img);
                }
            };
            onTap(node, act);
            actionable(node, linkedPage >= 0 ? 'link' : 'button', img.alt || (linkedPage >= 0 ? 'Go to page' : 'Enlarge picture'), act);
        }
        if (zoomable) {
            // A pinch on the picture opens it enlarged as well.
            node.addEventListener('pointerdown', function () {
                if (gesture && gesture.pointers > 1) {
                    openZoom(img);
                }
            });
        }
        node.showPicture = function (src) {
            img.src = src;
        };
        return node;
    }

    // The editor's row: the pictures side by side from paddingLeft, each scaled to the row
    // height with its width rounded down; a missing one takes no room, and the first one that
    // would pass the right padding is left out and ends the row. Pictures are placed once
    // the ones before them have loaded; data-row tells when the row is final.
    function imageListItem(item, page) {
        var node = box(item, 'imagelist');
        node.appendChild(picture(item.str('background'), 'fill'));
        var padLeft = item.attr('paddingLeft', 0);
        var padTop = item.attr('paddingTop', 0);
        var rowHeight = item.height - padTop - item.attr('paddingBottom', 0);
        var rightLimit = item.width - item.attr('paddingRight', 0);
        var associate = item.attr('associate', -1);
        var images = [];
        if (rowHeight > 0 && padLeft < rightLimit) {
            images = item.images.map(function (name) {
                var img = picture(name, 'strip');
                img.style.display = 'none';
                img.style.top = padTop + 'px';
                img.style.height = rowHeight + 'px';
                img.addEventListener('load', layOut);
                img.addEventListener('error', layOut);
                onTap(img, function () {
                    var target = itemNodes[associate];
                    if (target && target.showPicture && page.items[associate].kind === KIND.image) {
                        target.showPicture(img.src);
                    }
                });
                node.appendChild(img);
                return img;
            });
        }
        function layOut() {
            var x = padLeft;
            var ended = false;
            for (var i = 0; i < images.length; ++i) {
                var img = images[i];
                if (!img.complete) {
                    return;   // placed when it has loaded or failed
                }
                var shown = false;
                if (!ended && img.naturalWidth > 0 && img.naturalHeight > 0) {
                    var width = Math.floor(rowHeight * img.naturalWidth / img.naturalHeight);
                    var x0 = x;
                    x += width;
                    ended = x0 >= rightLimit || x > rightLimit;
                    if (!ended) {
                        img.style.left = x0 + 'px';
                        img.style.width = width + 'px';
                        shown = true;
                    }
                }
                img.style.display = shown ? '' : 'none';
            }
            node.dataset.row = 'final';
        }
        layOut();
        return node;
    }

    function follow(item) {
        if (item.attr('linkType', 1) === 0) {
            goToPage(item.attr('linkedPage', -1));
        } else {
            openAddress(item.content);
        }
    }

    function linkItem(item) {
        var node = box(item, 'link');
        onTap(node, function () { follow(item); });
        actionable(node, 'link', targetName(item), function () { follow(item); });
        return node;
    }

    function buttonItem(item) {
        var node = box(item, 'button');
        var img = picture(item.str('defaultImage'), 'fill');
        node.appendChild(img);
        var clicked = item.str('clickedImage');
        var caption = document.createElement('div');
        caption.className = 'caption';
        caption.style.fontFamily = family(item.attr('fontName', 0));
        caption.style.fontSize = fontPixels(item.attr('fontSize', 12));
        // The face's pitch, whatever fallback font draws the caption, as in the editor.
        var pitch = editorLines(item.attr('fontName', 0), false, false, pixelSize(item.attr('fontSize', 12)));
        if (pitch) {
            caption.style.lineHeight = pitch.pitch + 'px';
        }
        caption.style.color = item.color('fontColor');
        // The caption box stays left-to-right, so that its start and end are left and
        // right; the caption's own words take their direction.
        var rightToLeft = startsRightToLeft(item.str('caption'));
        caption.style.justifyContent = { left: 'flex-start', center: 'center', right: 'flex-end' }[
            placed(item.attr('alignment', 1), rightToLeft)];
        var inner = document.createElement('span');
        inner.dir = rightToLeft ? 'rtl' : 'ltr';
        var captionText = appendMnemonicText(inner, item.str('caption'), false, null,
            FACE_FAMILIES[item.attr('fontName', 0)] || DEFAULT_FACE_FAMILY);
        caption.appendChild(inner);
        node.appendChild(caption);
        // The editor centres the caption's box by whole pixels (the division truncated) and
        // puts the baseline the face's ascent below its top; once the face is there to measure
        // where this browser puts the baseline, the caption moves there.
        var placeCaption = function () {
            if (pitch) {
                caption.style.alignItems = 'flex-start';
                inner.style.position = 'relative';
                inner.style.top = (Math.trunc((item.height - pitch.height) / 2) + pitch.baseline
                    - browserBaseline(caption.style, pitch.pitch)) + 'px';
            }
            // data-caption tells when the caption has its final place.
            node.dataset.caption = 'shown';
        };
        fontsLoaded('normal 400 ' + caption.style.fontSize + ' ' + caption.style.fontFamily, 'H' + item.str('caption'),
            captionText.spaceFamilies).then(placeCaption);
        if (clicked) {
            var pressed = new Image();
            pressed.src = assetUrl(clicked);   // loaded ahead, so the press shows at once
            var release = function () {
                if (item.str('defaultImage')) {
                    img.src = assetUrl(item.str('defaultImage'));
                } else {
                    img.removeAttribute('src');
                    img.style.visibility = 'hidden';
                }
            };
            node.addEventListener('pointerdown', function () { img.src = pressed.src; });
            node.addEventListener('pointerup', release);
            node.addEventListener('pointerleave', release);
            node.addEventListener('pointercancel', release);
        }
        onTap(node, function () { follow(item); });
        actionable(node, 'button', item.str('caption').replace(/&(.)/g, '$1') || targetName(item),
            function () { follow(item); });
        return node;
    }

    function toolbarItem(item) {
        var node = box(item, 'toolbar');
        if (item.attr('direction', 0) === 1) {
            // Mirrored along the main diagonal (rows become columns), then stretched: an
            // element of the swapped size, mapped by the matrix (x, y) -> (y, x).
            var img = picture(item.str('background'), 'transposed');
            img.style.width = Math.max(0, item.height) + 'px';
            img.style.height = Math.max(0, item.width) + 'px';
            node.appendChild(img);
        } else {
            node.appendChild(picture(item.str('background'), 'fill'));
        }
        return node;
    }

    function makeItem(item, page) {
        switch (item.kind) {
        case KIND.line:
        case KIND.rect:
        case KIND.ellipse:
            return shape(item, item.kind);
        case KIND.text:
            return textItem(item);
        case KIND.image:
            return imageItem(item);
        case KIND.imageList:
            return imageListItem(item, page);
        case KIND.link:
            return linkItem(item);
        case KIND.button:
            return buttonItem(item);
        case KIND.toolbar:
            return toolbarItem(item);
        default:
            return null;
        }
    }

    // ---- pages, history and scaling ----------------------------------------------------------

    function pagePosition(pageIndex) {
        for (var i = 0; i < show.pages.length; ++i) {
            if (show.pages[i].pageIndex === pageIndex) {
                return i;
            }
        }
        return -1;
    }

    function renderPage(position) {
        var page = show.pages[position];
        current = position;
        hideZoom();
        stage.textContent = '';
        itemNodes = [];
        stage.style.backgroundColor = page.backgroundColor;
        if (page.backgroundType === 1) {
            var background = picture(page.backgroundFile, 'fill');
            stage.appendChild(background);
        }
        page.items.forEach(function (item, index) {
            var node = makeItem(item, page);
            itemNodes[index] = node;
            if (node) {
                node.style.opacity = item.opacity;
                stage.appendChild(node);
            }
        });
        stage.dataset.page = String(page.pageIndex);
    }

    // Every page change is a history entry (the location's hash), so Back returns.
    function goToPage(pageIndex) {
        var position = pagePosition(pageIndex);
        if (position < 0 || position === current) {
            return;
        }
        location.hash = 'page=' + pageIndex;
    }

    function route() {
        var match = /^#page=(-?\d+)$/.exec(location.hash);
        var position = match ? pagePosition(parseInt(match[1], 10)) : -1;
        if (position < 0) {
            position = Math.max(0, pagePosition(show.mainPage));
        }
        if (position !== current) {
            renderPage(position);
        }
    }

    // The insets of system bars and cut-outs the page may lie under (zero where the app keeps
    // the WebView out of them), read from the probe's padding.
    function safeArea() {
        var style = getComputedStyle(safeAreaProbe);
        var inset = function (side) { return parseFloat(style['padding' + side]) || 0; };
        return { left: inset('Left'), top: inset('Top'), right: inset('Right'), bottom: inset('Bottom') };
    }

    function fit() {
        if (!show) {
            return;
        }
        var safe = safeArea();
        var width = Math.max(1, window.innerWidth - safe.left - safe.right);
        var height = Math.max(1, window.innerHeight - safe.top - safe.bottom);
        var scale = Math.min(width / show.pageWidth, height / show.pageHeight);
        var x = safe.left + (width - show.pageWidth * scale) / 2;
        var y = safe.top + (height - show.pageHeight * scale) / 2;
        stage.style.width = show.pageWidth + 'px';
        stage.style.height = show.pageHeight + 'px';
        stage.style.transform = 'translate(' + x + 'px,' + y + 'px) scale(' + scale + ')';
    }

    function turn(step) {
        var position = current + step;
        if (position >= 0 && position < show.pages.length) {
            goToPage(show.pages[position].pageIndex);
        }
    }

    // ---- addresses ---------------------------------------------------------------------------

    // Only web, mail and phone addresses leave the player. A new-window link is used: in the
    // app the WebView hands it to the activity, which opens the system's app; a browser keeps
    // the player where it is.
    function openAddress(address) {
        var url;
        try {
            url = new URL(String(address).trim());
        } catch (e) {
            return;
        }
        if (OPEN_PROTOCOLS.indexOf(url.protocol) < 0) {
            return;
        }
        var anchor = document.createElement('a');
        anchor.href = url.href;
        anchor.target = '_blank';
        anchor.rel = 'noopener noreferrer';
        anchor.click();
    }

    // ---- gestures ----------------------------------------------------------------------------

    stage.addEventListener('pointerdown', function (event) {
        if (!gesture) {
            gesture = { x: event.clientX, y: event.clientY, pointers: 0, ids: {} };
            suppressTap = false;
        }
        if (!gesture.ids[event.pointerId]) {
            gesture.ids[event.pointerId] = true;
            gesture.pointers += 1;
        }
    }, true);

    function endGesture(event) {
        if (!gesture || !gesture.ids[event.pointerId]) {
            return;
        }
        var dx = event.clientX - gesture.x;
        var dy = event.clientY - gesture.y;
        var moved = Math.abs(dx) > TAP_SLOP || Math.abs(dy) > TAP_SLOP;
        var single = gesture.pointers === 1;
        delete gesture.ids[event.pointerId];
        if (Object.keys(gesture.ids).length === 0) {
            gesture = null;
        }
        if (moved || !single) {
            suppressTap = true;
        }
        if (single && Math.abs(dx) >= SWIPE_DISTANCE && Math.abs(dx) > Math.abs(dy)) {
            turn(dx < 0 ? 1 : -1);
        }
    }

    window.addEventListener('pointerup', endGesture, true);
    window.addEventListener('pointercancel', function (event) {
        if (gesture && gesture.ids[event.pointerId]) {
            suppressTap = true;
            gesture = null;
        }
    }, true);

    window.addEventListener('keydown', function (event) {
        if (event.key === 'ArrowRight') {
            turn(1);
        } else if (event.key === 'ArrowLeft') {
            turn(-1);
        } else if (event.key === 'Home' && show) {
            goToPage(show.pages[0].pageIndex);
        } else if (event.key === 'End' && show) {
            goToPage(show.pages[show.pages.length - 1].pageIndex);
        } else if (event.key === 'Escape') {
            closeZoom();
        }
    });

    // ---- enlarged picture --------------------------------------------------------------------

    var zoomState = null;

    function setZoomScale(scale) {
        zoomState.scale = Math.min(8, Math.max(1, scale));
        zoomImage.style.transform = 'scale(' + zoomState.scale + ')';
    }

    // The history state of the shown entry; the player keeps its own fields in an object.
    function historyState() {
        var state = history.state;
        return state && typeof state === 'object' ? state : {};
    }

    function withState(fields) {
        var state = {};
        var old = historyState();
        Object.keys(old).forEach(function (key) { state[key] = old[key]; });
        Object.keys(fields).forEach(function (key) { state[key] = fields[key]; });
        return state;
    }

    // Only a picture of this showcase's assets may be shown from a saved state.
    function isAssetPicture(src) {
        var assets = new URL(ASSETS, location.href).href;
        return typeof src === 'string' && src.indexOf(assets) === 0 && src.indexOf('/', assets.length) < 0;
    }

    function showZoom(src) {
        zoomImage.src = src;
        zoomState = { scale: 1, pointers: {}, distance: 0, base: 1, moved: false };
        setZoomScale(1);
        zoom.hidden = false;
    }

    function hideZoom() {
        zoom.hidden = true;
        zoomState = null;
    }

    // An enlarged picture is a history entry of its own, so Back closes it before it turns
    // pages, and a restored history opens it again.
    function openZoom(img) {
        if (!img.src || img.style.visibility === 'hidden' || !zoom.hidden) {
            return;
        }
        showZoom(img.src);
        history.pushState(withState({ zoom: img.src }), '', location.href);
    }

    function closeZoom() {
        if (zoom.hidden) {
            return;
        }
        if (historyState().zoom) {
            history.back();   // popstate hides it
        } else {
            hideZoom();
        }
    }

    // The entry's state decides whether the picture is open (Back, Forward, a restore).
    function syncZoom() {
        var src = historyState().zoom;
        if (src && isAssetPicture(src)) {
            if (zoom.hidden || zoomImage.src !== src) {
                showZoom(src);
            }
        } else {
            hideZoom();
        }
    }

    function pointerDistance() {
        var points = Object.keys(zoomState.pointers).map(function (id) { return zoomState.pointers[id]; });
        if (points.length < 2) {
            return 0;
        }
        return Math.hypot(points[0].x - points[1].x, points[0].y - points[1].y);
    }

    zoom.addEventListener('pointerdown', function (event) {
        zoomState.pointers[event.pointerId] = { x: event.clientX, y: event.clientY };
        zoomState.distance = pointerDistance();
        zoomState.base = zoomState.scale;
        if (Object.keys(zoomState.pointers).length > 1) {
            zoomState.moved = true;
        }
    });
    zoom.addEventListener('pointermove', function (event) {
        if (!zoomState || !zoomState.pointers[event.pointerId]) {
            return;
        }
        zoomState.pointers[event.pointerId] = { x: event.clientX, y: event.clientY };
        var distance = pointerDistance();
        if (zoomState.distance > 0 && distance > 0) {
            setZoomScale(zoomState.base * distance / zoomState.distance);
        }
    });
    function zoomPointerEnd(event) {
        if (!zoomState) {
            return;
        }
        delete zoomState.pointers[event.pointerId];
        zoomState.distance = 0;
    }
    zoom.addEventListener('pointerup', zoomPointerEnd);
    zoom.addEventListener('pointercancel', zoomPointerEnd);
    zoom.addEventListener('click', function () {
        // A plain tap closes; the tap that ends a pinch does not.
        if (zoomState && zoomState.moved) {
            zoomState.moved = Object.keys(zoomState.pointers).length > 0;
            return;
        }
        closeZoom();
    });
    zoom.addEventListener('wheel', function (event) {
        if (zoomState) {
            event.preventDefault();
            setZoomScale(zoomState.scale * (event.deltaY < 0 ? 1.25 : 0.8));
        }
    }, { passive: false });

    // ---- music -------------------------------------------------------------------------------

    function startMusic(name) {
        if (!name) {
            return;
        }
        music = new Audio(assetUrl(name));
        music.loop = true;
        music.hidden = true;
        // The position kept in the history state by the last run (a restart or a reload).
        var position = historyState().music;
        if (typeof position === 'number' && isFinite(position) && position > 0) {
            music.currentTime = position;
        }
        document.body.appendChild(music);
        var play = function () {
            if (!document.hidden) {
                var started = music.play();
                if (started && started.catch) {
                    started.catch(function () {});
                }
            }
        };
        play();
        // Where playback needs a gesture first, the first tap starts it.
        window.addEventListener('pointerdown', function first() {
            window.removeEventListener('pointerdown', first, true);
            if (music.paused) {
                play();
            }
        }, true);
        // The position goes into the shown entry's state, which the app saves with the
        // WebView's history when Android may end the activity. Every second while playing,
        // since a page being unloaded can no longer change its history.
        var keepPosition = function () {
            history.replaceState(withState({ music: music.currentTime }), '');
        };
        setInterval(function () {
            if (!music.paused) {
                keepPosition();
            }
        }, 1000);
        document.addEventListener('visibilitychange', function () {
            if (document.hidden) {
                music.pause();
                keepPosition();
            } else {
                play();
            }
        });
    }

    // ---- start -------------------------------------------------------------------------------

    function fail(text) {
        stage.hidden = true;
        messageBox.textContent = text;
        messageBox.hidden = false;
    }

    function start(xmlText) {
        try {
            show = readShowcase(xmlText);
        } catch (e) {
            fail('This showcase cannot be shown.\n' + e.message);
            return;
        }
        stage.hidden = false;
        fit();
        window.addEventListener('resize', fit);
        window.addEventListener('hashchange', route);
        window.addEventListener('popstate', syncZoom);
        route();
        syncZoom();
        startMusic(show.music);
        document.documentElement.dataset.ready = 'true';
    }

    // XMLHttpRequest, not fetch: fetch refuses file: addresses, and a successful request for a
    // file reports status 0.
    var request = new XMLHttpRequest();
    request.open('GET', SHOWCASE_FILE);
    request.overrideMimeType('text/plain; charset=utf-8');
    request.onload = function () {
        if (request.status === 0 || request.status === 200) {
            start(request.responseText);
        } else {
            fail('This showcase cannot be shown.\nThe file showcase.xml could not be read (status '
                 + request.status + ').');
        }
    };
    request.onerror = function () {
        fail('This showcase cannot be shown.\nThe file showcase.xml is missing.');
    };
    request.send();
}());
