package quillmere.tools;

import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import javax.security.auth.x500.X500Principal;

/**
 * Turns the distinguished-name text of the key store dialog into an X.500 name.
 * The dialog writes "CN = a OU = b O = c L = d ST = e C = f " (labels in this order, no
 * commas, empty parts kept); empty parts are left out of the name. Any other text is read as an
 * ordinary distinguished name ("CN=a, O=c").
 */
final class DistinguishedName {
    private static final String[] LABELS = {"CN", "OU", "O", "L", "ST", "C"};
    // Blanks around the labels are optional, so "OU = O = x" (an empty part written with one
    // blank) reads like "OU =  O = x".
    private static final Pattern LABEL_FORM = Pattern.compile(
            "^\\s*CN\\s*=(.*?)\\s*\\bOU\\s*=(.*?)\\s*\\bO\\s*=(.*?)\\s*\\bL\\s*=(.*?)"
            + "\\s*\\bST\\s*=(.*?)\\s*\\bC\\s*=(.*?)\\s*$", Pattern.DOTALL);

    private DistinguishedName() {
    }

    static X500Principal parse(String text) throws ToolFailure {
        Matcher m = LABEL_FORM.matcher(text);
        if (!m.matches()) {
            try {
                return new X500Principal(text);
            } catch (IllegalArgumentException e) {
                throw new ToolFailure("Bad distinguished name: " + text, e);
            }
        }
        List<String> parts = new ArrayList<>();
        for (int i = 0; i < LABELS.length; ++i) {
            String value = m.group(i + 1).trim();
            if (!value.isEmpty()) {
                parts.add(LABELS[i] + "=" + escape(value));
            }
        }
        // A name with no part at all is what the JDK's own tool makes of unanswered questions.
        if (parts.isEmpty()) {
            parts.add("CN=Unknown");
        }
        return new X500Principal(String.join(",", parts));
    }

    // Escapes a value for an RFC 2253 name.
    static String escape(String value) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < value.length(); ++i) {
            char c = value.charAt(i);
            boolean special = ",+\"\\<>;=".indexOf(c) >= 0 || (i == 0 && c == '#');
            if (special) {
                out.append('\\');
            }
            out.append(c);
        }
        return out.toString();
    }
}
