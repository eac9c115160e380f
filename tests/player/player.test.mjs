// Drives the player of the staged template in real headless Chromium on a small showcase
// with every item kind. The page is opened from file: addresses, as in the app.
// Needs: QM_TEMPLATE_DIR (the staged Resources/ShowCase/), QM_EDITOR_LINES, QM_EDITOR_SHAPES
// and QM_EDITOR_ITEMS (the editor_lines, editor_shapes and editor_items programs) and the npm
// packages of this folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
let chromium, PNG;
try {
    ({ chromium } = require('playwright-core'));
    ({ PNG } = require('pngjs'));
} catch (e) {
    console.error(`The player tests need their npm packages: run "npm ci --prefix ${here}" first.`);
    process.exit(1);
}

const templateDir = process.env.QM_TEMPLATE_DIR;
const fixtures = path.join(here, 'fixtures');
let browser;
let work;

// The app's WebView settings: file access from file pages, music without a gesture.
const chromiumArgs = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--no-first-run', '--disable-sync',
    '--allow-file-access-from-files', '--autoplay-policy=no-user-gesture-required', '--mute-audio'];

// An assets folder as in a package: the template's player plus one fixture's showcase.
function assetsWith(fixture) {
    const assets = path.join(work, fixture, 'assets');
    fs.cpSync(path.join(templateDir, 'assets'), assets, { recursive: true });
    if (fixture !== 'none') {
        fs.cpSync(path.join(fixtures, fixture), assets, { recursive: true });
    }
    return pathToFileURL(path.join(assets, 'player', 'index.html')).href;
}

let showcaseUrl, malformedUrl, missingUrl, longMusicUrl;

// A silent mono WAV of the given length (8 kHz, 8 bits), so a music position can be told apart
// from a loop back to the start.
function silentWav(seconds) {
    const samples = 8000 * seconds;
    const wav = Buffer.alloc(44 + samples, 128);
    wav.write('RIFF', 0);
    wav.writeUInt32LE(36 + samples, 4);
    wav.write('WAVEfmt ', 8);
    wav.writeUInt32LE(16, 16);
    wav.writeUInt16LE(1, 20);       // PCM
    wav.writeUInt16LE(1, 22);       // mono
    wav.writeUInt32LE(8000, 24);
    wav.writeUInt32LE(8000, 28);
    wav.writeUInt16LE(1, 32);
    wav.writeUInt16LE(8, 34);
    wav.write('data', 36);
    wav.writeUInt32LE(samples, 40);
    return wav;
}

before(async () => {
    assert.ok(templateDir && fs.existsSync(path.join(templateDir, 'assets', 'player', 'index.html')),
        'QM_TEMPLATE_DIR must name the built template root');
    work = fs.mkdtempSync(path.join(os.tmpdir(), 'player-test-'));
    showcaseUrl = assetsWith('showcase');
    malformedUrl = assetsWith('malformed');
    missingUrl = assetsWith('none');
    fs.mkdirSync(path.join(work, 'long-music'));
    fs.cpSync(path.join(fixtures, 'showcase'), path.join(work, 'long-music-fixture'), { recursive: true });
    fs.writeFileSync(path.join(work, 'long-music-fixture', 'background.wav'), silentWav(60));
    longMusicUrl = (() => {
        const assets = path.join(work, 'long-music', 'assets');
        fs.cpSync(path.join(templateDir, 'assets'), assets, { recursive: true });
        fs.cpSync(path.join(work, 'long-music-fixture'), assets, { recursive: true });
        return pathToFileURL(path.join(assets, 'player', 'index.html')).href;
    })();
    browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: chromiumArgs });
});

after(async () => {
    await browser?.close();
    if (work) {
        fs.rmSync(work, { recursive: true, force: true });
    }
});

// insets: the safe area's insets a window with system bars and cut-outs hands the page.
async function openPlayer(width = 400, height = 300, url = showcaseUrl, insets = null) {
    const context = await browser.newContext({ viewport: { width, height } });
    // Nothing may reach the network; the tests only note what the player asks for.
    const requested = [];
    await context.route(/^https?:/, route => {
        requested.push(route.request().url());
        return route.abort();
    });
    const page = await context.newPage();
    if (insets) {
        const cdp = await context.newCDPSession(page);
        await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
    }
    await page.goto(url);
    return { context, page, requested };
}

// Shown, with its fonts and every picture of the page loaded (or failed), so pixels are final.
async function picturesSettled(page) {
    await page.waitForFunction(() => [...document.querySelectorAll('#stage img')].every(img => img.complete));
    // Texts take their final place once their face has loaded, image strips once their
    // pictures have.
    await page.waitForFunction(() => !document.querySelector('#stage .text:not([data-lines])')
        && !document.querySelector('#stage .button:not([data-caption])')
        && !document.querySelector('#stage .imagelist:not([data-row])'));
}

async function ready(page) {
    await page.waitForSelector('html[data-ready="true"]');
    await page.evaluate(() => document.fonts.ready);
    await picturesSettled(page);
}

async function shownPage(page) {
    return page.evaluate(() => document.getElementById('stage').dataset.page);
}

async function waitForPage(page, pageIndex) {
    await page.waitForFunction(p => document.getElementById('stage').dataset.page === p, String(pageIndex));
    await picturesSettled(page);
}

async function pixels(page) {
    const png = PNG.sync.read(await page.screenshot());
    return (x, y) => {
        const i = (y * png.width + x) * 4;
        return [png.data[i], png.data[i + 1], png.data[i + 2]];
    };
}

function assertColor(actual, expected, where) {
    const off = actual.some((v, i) => Math.abs(v - expected[i]) > 12);
    assert.ok(!off, `${where}: expected ${expected}, got ${actual}`);
}

// Pictures decode asynchronously: poll the screen until the pixel shows the colour.
async function eventuallyColor(page, x, y, expected, where, timeout = 5000) {
    const end = Date.now() + timeout;
    for (;;) {
        const actual = (await pixels(page))(x, y);
        if (!actual.some((v, i) => Math.abs(v - expected[i]) > 12) || Date.now() > end) {
            assertColor(actual, expected, where);
            return;
        }
        await page.waitForTimeout(50);
    }
}

const YELLOW = [255, 255, 0];
const BLACK = [0, 0, 0];
const PINK = [255, 105, 180];
const RED = [255, 0, 0];
const GREEN = [0, 255, 0];
const BLUE = [0, 0, 255];
const PAGE1 = [48, 80, 160];
const CYAN = [0, 200, 200];

test('the main page is shown first with its background and items at their places', async () => {
    const { context, page } = await openPlayer();
    await ready(page);
    assert.equal(await shownPage(page), '5');
    const at = await pixels(page);
    assertColor(at(390, 10), YELLOW, 'page background');
    assertColor(at(50, 40), RED, 'rectangle fill');
    assertColor(at(20, 40), BLACK, 'rectangle border');
    assertColor(at(130, 40), [0, 192, 0], 'ellipse fill');
    assertColor(at(83, 22), YELLOW, 'outside the ellipse');
    assertColor(at(210, 40), BLUE, 'line');
    assertColor(at(210, 46), YELLOW, 'below the line');
    assertColor(at(290, 50), PINK, 'image');
    assertColor(at(180, 260), [128, 128, 0], 'half-transparent black rectangle');
    assertColor(at(150, 200), YELLOW, 'image with a missing file leaves an empty box');
    // A horizontal toolbar is its picture stretched: red, blue over green, yellow.
    assertColor(at(45, 192), RED, 'horizontal toolbar top left');
    assertColor(at(95, 192), BLUE, 'horizontal toolbar top right');
    assertColor(at(45, 218), GREEN, 'horizontal toolbar bottom left');
    // A vertical toolbar is the transposed picture: top right and bottom left swap.
    assertColor(at(350, 200), RED, 'vertical toolbar top left');
    assertColor(at(370, 200), GREEN, 'vertical toolbar top right');
    assertColor(at(350, 260), BLUE, 'vertical toolbar bottom left');
    assertColor(at(370, 260), YELLOW, 'vertical toolbar bottom right');
    // Image list: pictures from paddingLeft on, scaled to the row height (30).
    assertColor(at(40, 150), [220, 20, 20], 'first list picture');
    assertColor(at(85, 150), [20, 200, 20], 'second list picture');
    assertColor(at(130, 150), [20, 20, 220], 'third list picture');
    assertColor(at(190, 150), [128, 128, 128], 'list background after the row');
    // The button shows its caption with "&&" as one "&".
    assert.equal(await page.locator('.button .caption').innerText(), 'Go &on');
    assertColor(at(293, 133), [60, 60, 60], 'button picture');
    await context.close();
});

test('the shipped fonts serve the three families', async () => {
    const { context, page } = await openPlayer();
    await ready(page);
    const loaded = await page.evaluate(async () => {
        const result = {};
        for (const family of ['QmSerif', 'QmSans', 'QmMono']) {
            result[family] = (await document.fonts.load(`bold 16px ${family}`)).length;
        }
        return result;
    });
    assert.deepEqual(loaded, { QmSerif: 1, QmSans: 1, QmMono: 1 });
    await context.close();
});

test('texts are shown as text, never as markup', async () => {
    const { context, page } = await openPlayer();
    await ready(page);
    const found = await page.evaluate(() => ({
        scripts: document.querySelectorAll('#stage script, #stage b').length,
        text: document.querySelector('#stage .text').textContent,
        pwned: window.__pwned
    }));
    assert.equal(found.scripts, 0);
    assert.equal(found.text, '<script>window.__pwned = 1</script><b>not bold</b>');
    assert.equal(found.pwned, undefined);
    await context.close();
});

test('a link and a button open their pages and Back returns', async () => {
    const { context, page } = await openPlayer();
    await ready(page);
    await page.mouse.click(260, 150);
    await waitForPage(page, 1);
    assertColor((await pixels(page))(390, 290), PAGE1, 'linked page background');
    // The "&" before H underlines it; "&&" is one "&".
    assert.equal(await page.locator('.text').innerText(), 'Hello & bye');
    assert.equal(await page.locator('.text span').innerText(), 'H');
    await page.goBack();
    await waitForPage(page, 5);
    await page.mouse.click(335, 150);
    await waitForPage(page, 7);
    assertColor((await pixels(page))(390, 290), CYAN, 'stretched page background picture');
    await page.goBack();
    await waitForPage(page, 5);
    // An image with a linked page opens it too.
    await page.mouse.click(260, 150);
    await waitForPage(page, 1);
    await page.mouse.click(50, 50);
    await waitForPage(page, 5);
    await page.goBack();
    await waitForPage(page, 1);
    await context.close();
});

test('a web address opens outside the player and other addresses go nowhere', async () => {
    const { context, page, requested } = await openPlayer();
    await ready(page);
    let windows = 0;
    context.on('page', () => ++windows);
    const before = page.url();
    const popup = context.waitForEvent('page');
    await page.mouse.click(260, 200);
    await popup;
    assert.deepEqual(requested, ['http://example.invalid/page']);
    await page.mouse.click(310, 200);
    await page.waitForTimeout(500);
    assert.equal(windows, 1, 'a javascript: address opens nothing');
    assert.deepEqual(requested, ['http://example.invalid/page']);
    assert.equal(page.url(), before);
    assert.equal(await shownPage(page), '5');
    assert.equal(await page.evaluate(() => window.__pwned), undefined);
    await context.close();
});

test('tapping an image-list picture shows it in the associated image', async () => {
    const { context, page } = await openPlayer();
    await ready(page);
    await page.mouse.click(85, 150);
    await page.waitForFunction(() => /list2\.png$/.test(document.querySelectorAll('.image img')[0].src));
    await eventuallyColor(page, 290, 50, [20, 200, 20], 'associated image');
    assert.equal(await shownPage(page), '5');
    await context.close();
});

test('swipes turn pages in list order and the pressed button shows its picture', async () => {
    const { context, page } = await openPlayer();
    await ready(page);
    const swipe = async (fromX, toX) => {
        await page.mouse.move(fromX, 292);
        await page.mouse.down();
        await page.mouse.move((fromX + toX) / 2, 292);
        await page.mouse.move(toX, 292);
        await page.mouse.up();
    };
    await swipe(380, 200);
    await waitForPage(page, 7);
    await swipe(200, 380);
    await waitForPage(page, 5);
    await swipe(200, 380);
    await waitForPage(page, 1);
    await swipe(200, 380);   // the first page has no previous one
    await page.waitForTimeout(200);
    assert.equal(await shownPage(page), '1');
    await page.goBack();
    await waitForPage(page, 5);

    await page.mouse.move(300, 135);
    await page.mouse.down();
    await eventuallyColor(page, 293, 133, [255, 140, 0], 'pressed button');
    await page.mouse.move(300, 110);
    await page.mouse.up();
    await context.close();
});

test('a zoomable picture opens enlarged; a tap or Back closes it before pages turn', async () => {
    const { context, page } = await openPlayer();
    await ready(page);
    await page.keyboard.press('ArrowRight');
    await waitForPage(page, 7);
    const open = async () => {
        await page.mouse.click(70, 70);
        await page.waitForSelector('#zoom:not([hidden])');
    };
    const closed = () => page.waitForSelector('#zoom', { state: 'hidden' });
    await open();
    assertColor((await pixels(page))(200, 150), PINK, 'enlarged picture fills the screen centre');
    await page.mouse.click(200, 150);
    await closed();
    // Back closes it and stays on the page behind it.
    await open();
    await page.goBack();
    await closed();
    assert.equal(await shownPage(page), '7');
    assertColor((await pixels(page))(390, 290), CYAN, 'the page behind the closed picture');
    // Forward opens it again; a tap closes it and takes its history entry along.
    await page.goForward();
    await page.waitForSelector('#zoom:not([hidden])');
    await page.mouse.click(200, 150);
    await closed();
    await page.goBack();
    await waitForPage(page, 5);
    assert.equal(await page.evaluate(() => document.getElementById('zoom').hidden), true);
    await context.close();
});

test('a reload with the saved history keeps the page, the open picture, the history and the music position', async () => {
    const { context, page } = await openPlayer(400, 300, longMusicUrl);
    await ready(page);
    await page.keyboard.press('ArrowRight');
    await waitForPage(page, 7);
    await page.mouse.click(70, 70);
    await page.waitForSelector('#zoom:not([hidden])');
    await page.waitForFunction(() => !document.querySelector('audio').paused);
    await page.evaluate(() => { document.querySelector('audio').currentTime = 12; });
    // The player keeps the position in the history state while the music plays.
    await page.waitForFunction(() => history.state && history.state.music >= 12);
    await page.reload();
    await ready(page);
    assert.equal(await shownPage(page), '7');
    await page.waitForSelector('#zoom:not([hidden])');
    assertColor((await pixels(page))(200, 150), PINK, 'the picture open again');
    await page.waitForFunction(() => !document.querySelector('audio').paused);
    const position = await page.evaluate(() => document.querySelector('audio').currentTime);
    assert.ok(position >= 12, `music resumed at ${position} s`);
    await page.goBack();
    await page.waitForSelector('#zoom', { state: 'hidden' });
    assert.equal(await shownPage(page), '7');
    await page.goBack();
    await waitForPage(page, 5);
    await context.close();
});

test('the page stays inside the safe area of a window with system bars and cut-outs', async () => {
    // 400 x 300 less the insets leaves 340 x 220 at (30, 40): scale 220 / 300, the page
    // 293.3 px wide, centred from x 53.3.
    const insets = { top: 40, left: 30, right: 30, bottom: 40 };
    const { context, page } = await openPlayer(400, 300, showcaseUrl, insets);
    await ready(page);
    const box = await page.evaluate(() => {
        const r = document.getElementById('stage').getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    });
    assert.ok(Math.abs(box.top - 40) < 0.5 && Math.abs(box.bottom - 260) < 0.5, JSON.stringify(box));
    assert.ok(Math.abs(box.left - 53.33) < 0.5 && Math.abs(box.right - 346.67) < 0.5, JSON.stringify(box));
    const at = await pixels(page);
    assertColor(at(200, 20), BLACK, 'under the status bar');
    assertColor(at(200, 280), BLACK, 'under the navigation bar');
    assertColor(at(340, 45), YELLOW, 'the page\'s top right corner');
    // The enlarged picture keeps out of the insets as well.
    await page.keyboard.press('ArrowRight');
    await waitForPage(page, 7);
    await page.mouse.click(100, 90);
    await page.waitForSelector('#zoom:not([hidden])');
    const picture = await page.evaluate(() => {
        const r = document.getElementById('zoom-image').getBoundingClientRect();
        return { top: r.top, bottom: r.bottom };
    });
    assert.ok(picture.top >= 40 - 0.5 && picture.bottom <= 260 + 0.5, JSON.stringify(picture));
    await context.close();
});

test('the page is letterboxed in portrait and landscape', async () => {
    for (const [width, height, bar, inside] of [
        [300, 600, [150, 60], [292, 196]],      // scale 0.75, page from y 187.5
        [800, 300, [100, 150], [590, 10]]]) {   // scale 1, page from x 200
        const { context, page } = await openPlayer(width, height);
        await ready(page);
        const at = await pixels(page);
        assertColor(at(...bar), BLACK, `${width}x${height} bar`);
        assertColor(at(...inside), YELLOW, `${width}x${height} page`);
        await context.close();
    }
});

test('background music loops', async () => {
    const { context, page } = await openPlayer();
    await ready(page);
    await page.waitForFunction(() => {
        const audio = document.querySelector('audio');
        return audio && !audio.paused;
    });
    const audio = await page.evaluate(() => {
        const a = document.querySelector('audio');
        return { loop: a.loop, src: a.src };
    });
    assert.equal(audio.loop, true);
    assert.match(audio.src, /\/assets\/background\.wav$/);
    await context.close();
});

test('a malformed or missing showcase.xml shows a readable message', async () => {
    for (const url of [malformedUrl, missingUrl]) {
        const { context, page } = await openPlayer(400, 300, url);
        const message = page.locator('#message');
        await message.waitFor({ state: 'visible' });
        assert.match(await message.innerText(), /cannot be shown/);
        await context.close();
    }
});

// The rows just below the ink of each line of "H" in the columns [left, right) of a screenshot.
function inkBaselines(png, left, right) {
    const rows = [];
    let inked = false;
    for (let y = 0; y < png.height; ++y) {
        let ink = false;
        for (let x = left; x < right && !ink; ++x) {
            const i = (y * png.width + x) * 4;
            ink = (png.data[i] * 11 + png.data[i + 1] * 16 + png.data[i + 2] * 5) / 32 < 128;
        }
        if (inked && !ink) {
            rows.push(y);
        }
        inked = ink;
    }
    return rows;
}

test('texts have the editor\'s lines: every family, bold and italic, 8 to 48 pt', async () => {
    // Where the editor's rendering puts the baselines of "H" four times, one entry per face
    // and size.
    const editor = JSON.parse(execFileSync(process.env.QM_EDITOR_LINES, { encoding: 'utf8' }));
    const faces = [];
    for (const entry of editor) {
        const face = `${entry.fontName} ${entry.bold} ${entry.italic}`;
        if (!faces.includes(face)) {
            faces.push(face);
        }
    }
    const sizes = [...new Set(editor.map(entry => entry.points))];
    assert.equal(faces.length, 12);
    assert.deepEqual([sizes[0], sizes.at(-1), sizes.length], [8, 48, 41]);

    // One page per face with one black text per size side by side, shown at scale 1.
    const column = 70;
    const width = column * sizes.length;
    const height = 380;
    const pages = faces.map((face, index) => {
        const [fontName, bold, italic] = face.split(' ');
        const items = sizes.map((points, i) => `<Item itemType="3" left="${i * column}" top="0" width="${column}" `
            + `height="${height}" transparency="100" fontName="${fontName}" fontSize="${points}" `
            + `fontColor="-16777216" bold="${bold === 'true' ? 'True' : 'False'}" `
            + `italic="${italic === 'true' ? 'True' : 'False'}" underline="False" shadow="False" `
            + `shadowColor="-1"><![CDATA[H\r\nH\r\nH\r\nH]]></Item>`);
        return `<Page pageIndex="${index}" backgroundType="0" backgroundFile="" backgroundColor="-1">`
            + `<Items>${items.join('')}</Items></Page>`;
    });
    const assets = path.join(work, 'lines', 'assets');
    fs.cpSync(path.join(templateDir, 'assets'), assets, { recursive: true });
    fs.writeFileSync(path.join(assets, 'showcase.xml'), '<?xml version="1.0" encoding="utf-8"?><Showcase><Config>'
        + `<Application mainPage="0" pageWidth="${width}" pageHeight="${height}" backgroundMusic=""/></Config>`
        + `<Pages>${pages.join('')}</Pages></Showcase>`);
    const { context, page } = await openPlayer(width, height,
        pathToFileURL(path.join(assets, 'player', 'index.html')).href);
    await ready(page);

    const differences = [];
    for (let index = 0; index < faces.length; ++index) {
        await page.evaluate(p => { location.hash = 'page=' + p; }, index);
        await waitForPage(page, index);
        const png = PNG.sync.read(await page.screenshot());
        sizes.forEach((points, i) => {
            const [fontName, bold, italic] = faces[index].split(' ');
            const expected = editor.find(entry => `${entry.fontName} ${entry.bold} ${entry.italic}` === faces[index]
                && entry.points === points).baselines;
            const actual = inkBaselines(png, i * column, (i + 1) * column);
            if (JSON.stringify(actual) !== JSON.stringify(expected)) {
                differences.push(`family ${fontName}${bold === 'true' ? ' bold' : ''}`
                    + `${italic === 'true' ? ' italic' : ''} ${points} pt: editor ${expected}, player ${actual}`);
            }
        });
    }
    await context.close();
    assert.deepEqual(differences, []);
});

// Antialiased edges may differ by a shade between the two renderers, so a pixel of the
// player's picture counts as different only when no pixel of the editor's picture next to it
// (1 pixel around) has its colour; a shape in another place, of another size or with its
// border outside differs over whole rows and columns of pixels. Returns the "x,y" of the
// different pixels in the rectangle [left, top, width, height].
function differingPixels(editor, player, [left, top, width, height]) {
    const close = (x, y, i) => {
        for (let dy = -1; dy <= 1; ++dy) {
            for (let dx = -1; dx <= 1; ++dx) {
                const ex = x + dx, ey = y + dy;
                if (ex < 0 || ey < 0 || ex >= editor.width || ey >= editor.height) {
                    continue;
                }
                const j = (ey * editor.width + ex) * 4;
                if (Math.max(Math.abs(editor.data[j] - player.data[i]), Math.abs(editor.data[j + 1] - player.data[i + 1]),
                    Math.abs(editor.data[j + 2] - player.data[i + 2])) <= 64) {
                    return true;
                }
            }
        }
        return false;
    };
    const different = [];
    for (let y = top; y < top + height; ++y) {
        for (let x = left; x < left + width; ++x) {
            if (!close(x, y, (y * player.width + x) * 4)) {
                different.push(`${x},${y}`);
            }
        }
    }
    return different;
}

test('lines, boxes and ellipses look as the editor draws them, drawn backwards too', async () => {
    // The page goes through the export's showcase.xml writer; the editor's picture of it
    // comes from the page renderer the canvas paints with.
    const out = path.join(work, 'shapes');
    execFileSync(process.env.QM_EDITOR_SHAPES, [out], { encoding: 'utf8' });
    const assets = path.join(out, 'assets');
    fs.cpSync(path.join(templateDir, 'assets'), assets, { recursive: true });
    fs.copyFileSync(path.join(out, 'showcase.xml'), path.join(assets, 'showcase.xml'));
    const { context, page } = await openPlayer(640, 400,
        pathToFileURL(path.join(assets, 'player', 'index.html')).href);
    await ready(page);
    const shot = await page.screenshot();
    if (process.env.QM_SHAPES_OUT) {
        fs.copyFileSync(path.join(out, 'editor.png'), path.join(process.env.QM_SHAPES_OUT, 'editor.png'));
        fs.writeFileSync(path.join(process.env.QM_SHAPES_OUT, 'player.png'), shot);
    }
    const player = PNG.sync.read(shot);
    await context.close();
    const editor = PNG.sync.read(fs.readFileSync(path.join(out, 'editor.png')));
    assert.deepEqual([player.width, player.height], [editor.width, editor.height]);

    const different = differingPixels(editor, player, [0, 0, editor.width, editor.height]);
    const at = (png, x, y) => Array.from(png.data.slice((y * png.width + x) * 4, (y * png.width + x) * 4 + 3));
    const near = (actual, expected) => assert.ok(actual.every((v, i) => Math.abs(v - expected[i]) <= 40),
        `${actual} is not ${expected}`);
    // The ends of the line drawn leftwards: its start pixel (300, 40) and end pixel (50, 140).
    near(at(player, 300, 40), [255, 0, 0]);
    near(at(player, 50, 140), [255, 0, 0]);
    // The line drawn upwards covers its start and end rows, 380 and 230.
    assert.deepEqual(at(player, 330, 380), [0, 128, 0]);
    assert.deepEqual(at(player, 330, 230), [0, 128, 0]);
    // A 4-pixel border inside the box: its outermost and innermost border pixels, then fill.
    assert.deepEqual(at(player, 360, 50), [0, 0, 0]);
    assert.deepEqual(at(player, 363, 50), [0, 0, 0]);
    assert.deepEqual(at(player, 364, 50), [255, 255, 0]);
    assert.deepEqual(at(player, 359, 50), [255, 255, 255]);
    // The border wider than half the box fills it.
    assert.deepEqual(at(player, 590, 165), [128, 0, 128]);
    assert.ok(different.length < 20, `${different.length} pixels differ: ${different.slice(0, 20).join(' ')}`);
});

// The page editor_items exports as a package build does, shown in the player, with the
// editor's picture of it and the rectangles of its image strips, texts and default pictures.
let exportedItems;
function itemsPage() {
    exportedItems ??= (async () => {
        const out = path.join(work, 'items');
        fs.cpSync(path.join(templateDir, 'assets'), path.join(out, 'assets'), { recursive: true });
        const groups = JSON.parse(execFileSync(process.env.QM_EDITOR_ITEMS, [out], { encoding: 'utf8' }));
        const { context, page } = await openPlayer(640, 400,
            pathToFileURL(path.join(out, 'assets', 'player', 'index.html')).href);
        await ready(page);
        const shot = await page.screenshot();
        await context.close();
        if (process.env.QM_ITEMS_OUT) {
            fs.copyFileSync(path.join(out, 'editor.png'), path.join(process.env.QM_ITEMS_OUT, 'editor.png'));
            fs.writeFileSync(path.join(process.env.QM_ITEMS_OUT, 'player.png'), shot);
        }
        return { groups, player: PNG.sync.read(shot), editor: PNG.sync.read(fs.readFileSync(path.join(out, 'editor.png'))) };
    })();
    return exportedItems;
}

test('image strips show the pictures the editor shows, where it shows them', async () => {
    const { groups, player, editor } = await itemsPage();
    for (const rect of groups.strips) {
        const different = differingPixels(editor, player, rect);
        assert.equal(different.length, 0, `strip ${rect}: ${different.length} pixels differ: ${different.slice(0, 10).join(' ')}`);
    }
});

// The underlines in a rectangle of a picture: runs of at least 12 dark pixels in a row (no
// glyph of these texts has one), the runs of neighbouring rows merged.
function underlines(png, [left, top, width, height]) {
    const found = [];
    for (let y = top; y < top + height; ++y) {
        let start = -1;
        for (let x = left; x <= left + width; ++x) {
            const i = (y * png.width + x) * 4;
            const dark = x < left + width && (png.data[i] * 11 + png.data[i + 1] * 16 + png.data[i + 2] * 5) / 32 < 128;
            if (dark && start < 0) {
                start = x;
            } else if (!dark && start >= 0) {
                if (x - start >= 12) {
                    const run = found.find(u => u.bottom === y - 1 && u.left < x && start <= u.right);
                    if (run) {
                        Object.assign(run, { bottom: y, left: Math.min(run.left, start), right: Math.max(run.right, x - 1) });
                    } else {
                        found.push({ top: y, bottom: y, left: start, right: x - 1 });
                    }
                }
                start = -1;
            }
        }
    }
    return found;
}

test('underlines end where the editor\'s do: at the last visible character, the first blank before a line break, blanks at the end that fit', async () => {
    const { groups, player, editor } = await itemsPage();
    // Two lines, two wrapped lines, one line.
    assert.deepEqual(groups.texts.map(rect => underlines(editor, rect).length), [2, 2, 1]);
    for (const rect of groups.texts) {
        const expected = underlines(editor, rect);
        const actual = underlines(player, rect);
        const off = actual.length !== expected.length || actual.some((u, i) => Math.abs(u.left - expected[i].left) > 3
            || Math.abs(u.right - expected[i].right) > 3 || Math.abs(u.top - expected[i].top) > 2);
        assert.ok(!off, `text ${rect}: editor ${JSON.stringify(expected)}, player ${JSON.stringify(actual)}`);
    }
});

// The red, green and blue of a pixel.
function at0(png, x, y) {
    return Array.from(png.data.slice((y * png.width + x) * 4, (y * png.width + x) * 4 + 3));
}

// The first and last columns of a rectangle that hold a pixel unlike the background (its
// top-left corner unless given); -1 when none.
function inkColumns(png, [left, top, width, height], background) {
    const at = (x, y) => at0(png, x, y);
    const corner = background || at(left, top);
    let first = -1;
    let last = -1;
    for (let x = left; x < left + width; x++) {
        for (let y = top; y < top + height; y++) {
            const pixel = at(x, y);
            if (pixel.some((value, i) => Math.abs(value - corner[i]) > 96)) {
                if (first < 0) {
                    first = x;
                }
                last = x;
                break;
            }
        }
    }
    return [first, last];
}

test('texts and captions stand where the editor aligns them: left, centre, right, and the start of either writing', async () => {
    const { groups, player, editor } = await itemsPage();
    // Five texts, then five buttons: left, centre, right, start of Latin, start of Hebrew.
    const edges = ['left', 'centre', 'right', 'left', 'right', 'left', 'centre', 'right', 'left', 'right'];
    groups.aligned.forEach((rect, i) => {
        const expected = inkColumns(editor, rect);
        const actual = inkColumns(player, rect);
        assert.ok(expected[0] >= 0, `no ink in the editor's ${rect}`);
        const [left, , width] = rect;
        const middle = (expected[0] + expected[1]) / 2 - left - width / 2;
        const standsAt = Math.abs(middle) <= 4 ? 'centre' : middle < 0 ? 'left' : 'right';
        assert.equal(standsAt, edges[i], `the editor's ${rect} stands ${standsAt}: ${expected}`);
        assert.ok(Math.abs(actual[0] - expected[0]) <= 3 && Math.abs(actual[1] - expected[1]) <= 3,
            `${rect}: the editor's ink spans ${expected}, the player's ${actual}`);
    });
});

// The lines of ink in a rectangle, top to bottom, each as [first column, last column].
function inkLines(png, [left, top, width, height]) {
    const lines = [];
    let open = false;
    for (let y = top; y < top + height; y++) {
        const [first, last] = inkColumns(png, [left, y, width, 1], at0(png, left, top));
        if (first >= 0 && !open) {
            lines.push([first, last]);
        } else if (first >= 0) {
            const line = lines[lines.length - 1];
            line[0] = Math.min(line[0], first);
            line[1] = Math.max(line[1], last);
        }
        open = first >= 0;
    }
    return lines;
}

test('a number with a hyphen moves to the next line whole, as in the editor', async () => {
    const { groups, player, editor } = await itemsPage();
    for (const rect of groups.together) {
        const expected = inkLines(editor, rect);
        const actual = inkLines(player, rect);
        assert.equal(expected.length, 3, `the editor's lines: ${JSON.stringify(expected)}`);
        assert.equal(actual.length, expected.length, `editor ${JSON.stringify(expected)}, player ${JSON.stringify(actual)}`);
        actual.forEach((line, i) => assert.ok(Math.abs(line[0] - expected[i][0]) <= 3
            && Math.abs(line[1] - expected[i][1]) <= 3, `line ${i}: editor ${expected[i]}, player ${line}`));
    }
});

test('the default button and toolbar pictures have the editor\'s transparent corners', async () => {
    const { groups, player, editor } = await itemsPage();
    for (const rect of groups.defaults) {
        const different = differingPixels(editor, player, rect);
        assert.equal(different.length, 0, `${rect}: ${different.length} pixels differ: ${different.slice(0, 10).join(' ')}`);
    }
});

// The ten-writing-system showcase: the editor's lines and pictures of every page, the player's
// pictures, lines and the fonts it drew each text with.
let scriptsShowcase;
async function scriptsPages() {
    scriptsShowcase ??= (async () => {
        const out = path.join(work, 'scripts');
        fs.cpSync(path.join(templateDir, 'assets'), path.join(out, 'assets'), { recursive: true });
        const pages = JSON.parse(execFileSync(process.env.QM_EDITOR_SCRIPTS, [out], { encoding: 'utf8' }));
        const { context, page } = await openPlayer(800, 1200,
            pathToFileURL(path.join(out, 'assets', 'player', 'index.html')).href);
        const cdp = await context.newCDPSession(page);
        await cdp.send('DOM.enable');
        await cdp.send('CSS.enable');
        try {
            await ready(page);
            for (let p = 0; p < pages.length; p++) {
                if (p > 0) {
                    await page.evaluate(n => { location.hash = 'page=' + n; }, p);
                    await waitForPage(page, p);
                }
                await page.evaluate(() => document.fonts.ready);
                pages[p].player = PNG.sync.read(await page.screenshot());
                pages[p].editor = PNG.sync.read(fs.readFileSync(path.join(out, `page-${p}.png`)));
                pages[p].playerLines = await page.evaluate(items => items.map(({ rect: [left, top, width], kind, lines }, index) => {
                    const element = [...document.querySelectorAll(kind === 'text' ? '#stage .text' : '#stage .button')]
                        .find(e => {
                            const r = e.getBoundingClientRect();
                            return Math.abs(r.left - left) < 1 && Math.abs(r.top - top) < 1 && Math.abs(r.width - width) < 1;
                        });
                    if (!element) {
                        return null;
                    }
                    element.dataset.probe = index;
                    // Each character's line: the editor's line box its middle lies in.
                    const found = lines.map(() => '');
                    const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
                    const range = document.createRange();
                    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
                        for (let i = 0; i < node.data.length;) {
                            const size = node.data.codePointAt(i) > 0xFFFF ? 2 : 1;
                            range.setStart(node, i);
                            range.setEnd(node, i + size);
                            const box = [...range.getClientRects()].find(r => r.height > 0);
                            if (box) {
                                const middle = (box.top + box.bottom) / 2;
                                const line = lines.findIndex(l => middle >= l.top && middle < l.top + l.height);
                                if (line >= 0) {
                                    found[line] += node.data.substr(i, size);
                                }
                            }
                            i += size;
                        }
                    }
                    return found;
                }), pages[p].items);
                // The fonts of the system a text is drawn with (none but the package's may be).
                const { root } = await cdp.send('DOM.getDocument', { depth: -1 });
                pages[p].systemFonts = await Promise.all(pages[p].items.map(async (item, index) => {
                    const { nodeIds } = await cdp.send('DOM.querySelectorAll',
                        { nodeId: root.nodeId, selector: `[data-probe="${index}"], [data-probe="${index}"] *` });
                    const system = new Set();
                    for (const nodeId of nodeIds) {
                        const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId });
                        fonts.filter(f => !f.isCustomFont).forEach(f => system.add(f.familyName));
                    }
                    return [...system];
                }));
                await page.evaluate(() => document.querySelectorAll('[data-probe]').forEach(e => delete e.dataset.probe));
                if (process.env.QM_SCRIPTS_OUT) {
                    fs.copyFileSync(path.join(out, `page-${p}.png`), path.join(process.env.QM_SCRIPTS_OUT, `editor-${p}.png`));
                    fs.writeFileSync(path.join(process.env.QM_SCRIPTS_OUT, `player-${p}.png`), PNG.sync.write(pages[p].player));
                }
            }
        } finally {
            await context.close();
        }
        return pages;
    })();
    return scriptsShowcase;
}

// What a line is made of, whatever marks each side adds: no word joiners, line separators or
// blanks at its end.
function lineText(text) {
    return text.replace(/[\u2060\u2028\n\ufe0e\ufe0f\u200e\u200f\u061c]/g, '').trimEnd();
}

// The ink of a rectangle of a white picture: its first and last rows and columns; null when none.
function inkBox(png, [left, top, width, height], threshold = 32) {
    let box = null;
    for (let y = Math.max(0, top); y < Math.min(png.height, top + height); y++) {
        for (let x = Math.max(0, left); x < Math.min(png.width, left + width); x++) {
            const i = (y * png.width + x) * 4;
            if (Math.max(255 - png.data[i], 255 - png.data[i + 1], 255 - png.data[i + 2]) > threshold) {
                box ??= { left: x, right: x, top: y, bottom: y };
                box.left = Math.min(box.left, x);
                box.right = Math.max(box.right, x);
                box.top = Math.min(box.top, y);
                box.bottom = Math.max(box.bottom, y);
            }
        }
    }
    return box;
}

// Every difference between the editor's and the player's texts of the showcase: fonts, lines,
// and places of lines.
async function scriptFaults() {
    const pages = await scriptsPages();
    const faults = { fonts: [], lines: [], places: [] };
    for (const page of pages) {
        page.items.forEach((item, i) => {
            const where = `${page.name} ${item.kind} ${item.rect}`;
            if (item.missingGlyphs || item.foreignFonts.length || item.uncovered || page.systemFonts[i].length) {
                faults.fonts.push(`${where}: ${item.missingGlyphs} missing glyphs, the editor's fonts not ours ${item.foreignFonts}, characters no package font has "${item.uncovered}", the player's fonts of the system ${page.systemFonts[i]}`);
            }
            const player = page.playerLines[i];
            if (!player) {
                faults.lines.push(`${where}: not in the player`);
                return;
            }
            const expected = item.lines.map(l => lineText(l.text));
            const actual = player.map(lineText);
            if (JSON.stringify(expected) !== JSON.stringify(actual)) {
                faults.lines.push(`${where}: editor lines ${JSON.stringify(expected)}, player ${JSON.stringify(actual)}`);
                return;
            }
            item.lines.forEach((line, n) => {
                if (!expected[n]) {
                    return;
                }
                // The line's box, inside the item.
                const [left, top, width, height] = item.rect;
                const bottom = Math.min(line.top + line.height, top + height);
                const band = [left, Math.max(line.top, top), width, bottom - Math.max(line.top, top)];
                const e = inkBox(page.editor, band);
                const p = inkBox(page.player, band);
                // A line the box cuts to a sliver of ink, or another line's descender reaching in.
                if (!e || e.bottom - e.top < 3) {
                    return;
                }
                // Each side's clear ink within 1 px of the other's ink, faint edges included: a
                // light outline (a flag's grey edge) may be a shade either side of the line.
                const ef = inkBox(page.editor, band, 16);
                const pf = inkBox(page.player, band, 16);
                const outside = (a, b) => a.left < b.left - 1 || a.right > b.right + 1 || a.top < b.top - 1 || a.bottom > b.bottom + 1;
                let fault = null;
                if (!p) {
                    fault = `${where} line ${n}: no ink in the player`;
                } else if (outside(e, pf) || outside(p, ef)) {
                    fault = `${where} line ${n}: the editor's ink ${JSON.stringify(e)}, the player's ${JSON.stringify(p)}`;
                }
                if (fault) {
                    faults.places.push(fault);
                }
            });
        });
    }
    return faults;
}

test('ten writing systems: only our fonts draw, in the editor and the player, and the package covers every character', async () => {
    assert.deepEqual((await scriptFaults()).fonts, []);
});

test('ten writing systems: the player shows the editor\'s lines, each within 1 px of the editor\'s place', async () => {
    const faults = await scriptFaults();
    assert.deepEqual(faults.lines, []);
    assert.deepEqual(faults.places, []);
});


