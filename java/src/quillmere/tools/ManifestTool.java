package quillmere.tools;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Manifest.jar: rewrites strings of a compiled AndroidManifest.xml.
 *
 *   MANIFEST_FOLDER WORK_FOLDER (VALUE INDEX)... [PUBLISHER_ID] SERVICE_INDEX
 *
 * Reads MANIFEST_FOLDER/AndroidManifest.xml, puts each VALUE into the string pool at its
 * INDEX and writes WORK_FOLDER/AndroidManifest.xml. The last argument is always the service
 * index; with an even number of arguments after the folders, the one before it is the
 * publisher id. Both are accepted and not stored: the manifest needs neither.
 *
 *   --strings FILE   prints the string pool of a binary XML file, one "index: value" a line.
 *
 * Any failure prints a text containing "Exception" and writes no file.
 */
public final class ManifestTool {
    static final String MANIFEST = "AndroidManifest.xml";

    private ManifestTool() {
    }

    public static void main(String[] args) {
        System.exit(run(args));
    }

    static int run(String[] args) {
        try {
            if (args.length == 2 && args[0].equals("--strings")) {
                printStrings(Path.of(args[1]));
            } else {
                patch(args);
            }
            return 0;
        } catch (Exception e) {
            return ToolFailure.report(e);
        }
    }

    private static void patch(String[] args) throws Exception {
        if (args.length < 3) {
            throw new ToolFailure("Usage: MANIFEST_FOLDER WORK_FOLDER (VALUE INDEX)... [PUBLISHER_ID] SERVICE_INDEX");
        }
        List<String> rest = Arrays.asList(args).subList(2, args.length);
        boolean hasPublisher = rest.size() % 2 == 0;
        int pairs = (rest.size() - (hasPublisher ? 2 : 1)) / 2;
        parseIndex(rest.get(rest.size() - 1), "service index");

        Map<Integer, String> replacements = new LinkedHashMap<>();
        for (int i = 0; i < pairs; ++i) {
            replacements.put(parseIndex(rest.get(2 * i + 1), "index"), rest.get(2 * i));
        }

        Path source = Path.of(args[0]).resolve(MANIFEST);
        Path workFolder = Path.of(args[1]);
        if (!Files.isDirectory(workFolder)) {
            throw new ToolFailure("Work folder does not exist: " + args[1]);
        }
        BinaryXml xml = BinaryXml.read(Files.readAllBytes(source));
        for (Map.Entry<Integer, String> replacement : replacements.entrySet()) {
            xml.pool().set(replacement.getKey(), replacement.getValue());
        }
        writeReplacing(workFolder.resolve(MANIFEST), xml.write());
        System.out.println("Manifest written: " + replacements.size() + " strings replaced.");
    }

    private static void printStrings(Path file) throws Exception {
        StringPool pool = BinaryXml.read(Files.readAllBytes(file)).pool();
        for (int i = 0; i < pool.size(); ++i) {
            System.out.println(i + ": " + pool.get(i));
        }
    }

    private static int parseIndex(String text, String what) throws ToolFailure {
        try {
            int index = Integer.parseInt(text.trim());
            if (index >= 0) {
                return index;
            }
        } catch (NumberFormatException e) {
            // reported below
        }
        throw new ToolFailure("Bad " + what + ": " + text);
    }

    // Writes beside the target and renames, so no half-written manifest is ever left.
    static void writeReplacing(Path target, byte[] bytes) throws Exception {
        Path absolute = target.toAbsolutePath();
        Path partial = absolute.resolveSibling("." + absolute.getFileName() + ".writing-" + ProcessHandle.current().pid());
        try {
            Files.write(partial, bytes);
            Files.move(partial, absolute, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } finally {
            Files.deleteIfExists(partial);
        }
    }
}
