<?xml version="1.0" encoding="UTF-8"?>
<!--
  The body of a Word document from the XML of a map (the "document" element of the map's
  contents), one root branch down. The exporter fills in the placeholders and markers; the
  Word import reads back the names written here.

  Contract of the result (for the exporter and the Word import):
  - The root element's first child ("body") holds the paragraphs, in the order of the map.
  - The exported root branch comes first, as a paragraph of style "Title"; each branch below
    it is a paragraph of style "Heading<N>", N its level under the root (9 for anything
    deeper). Branches whose "export" is 0, no or false are left out with everything below.
  - Each title stands inside a bookmark "brt<uid>" of the branch, the target of connections.
  - Bookmarks written here have ids beginning "!!!" (made unique by the exporter), each with
    its matching "w:bookmarkEnd".
  - Floating pictures and comments follow the branch they are attached to (their "target",
    or their "connection"'s).
  - Placeholders, direct children of the body, each with "uid": "branchImagePlaceHolder"
    (the branch's picture), "branchNotePlaceHolder" (a text note), "floatingCommentMarker"
    (with "title"), "floatingPictureMarker", "branchConnectionMarker" (only for connections
    to a branch that is exported, or with a link), "attachedImagePlaceholder" and
    "hyperlinkPlaceholder" (with "target", "name_prefix" and "title").
  - "branchCommentMarker" (with "title") stands in the "w:rPr" of the heading's title run,
    two levels below the paragraph, so that the comment's range lands inside the paragraph.
  - Name prefixes: "hlnk_at" an attached link, "btn_at" an attached button; the exporter adds
    "img_br", "img_fl", "img_at", "cmt_fl", "cnt_br" and "img_noimp"; "txt_noimp" marks text
    that the import leaves out.
  - No white-space text nodes.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"
    xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    exclude-result-prefixes="r">
  <xsl:output method="xml" encoding="UTF-8" indent="no"/>
  <xsl:strip-space elements="*"/>

  <xsl:param name="include_branchpicture_placeholders" select="'NO'"/>
  <xsl:param name="include_textnote_placeholders" select="'NO'"/>
  <xsl:param name="include_branchcomments_markers" select="'NO'"/>
  <xsl:param name="include_branchfloatingcomments_markers" select="'NO'"/>
  <xsl:param name="include_branchfloatingpictures_markers" select="'NO'"/>
  <xsl:param name="include_branchconnections" select="'NO'"/>
  <xsl:param name="include_attached_text_as_hypelink" select="'NO'"/>
  <xsl:param name="include_attached_button_as_hypelink" select="'NO'"/>
  <xsl:param name="include_attached_hypelink" select="'NO'"/>
  <xsl:param name="include_attached_flash_as_hypelink" select="'NO'"/>
  <xsl:param name="include_attached_video_as_hypelink" select="'NO'"/>
  <xsl:param name="include_attached_sound_as_hypelink" select="'NO'"/>
  <xsl:param name="include_attached_image_as_hypelink" select="'NO'"/>
  <xsl:param name="include_attached_image_in_document" select="'NO'"/>
  <xsl:param name="branch_to_export_uid" select="''"/>

  <xsl:key name="branch" match="branch" use="@uid"/>
  <xsl:key name="floating" match="/document/picture | /document/comment" use="@target | connection/@target"/>

  <xsl:variable name="root" select="/document/branch[@uid = $branch_to_export_uid][1]"/>

  <xsl:template match="/">
    <out>
      <w:body>
        <xsl:apply-templates select="$root"/>
      </w:body>
    </out>
  </xsl:template>

  <!-- A branch is exported when neither it nor a branch above it is marked otherwise. -->
  <xsl:template name="exported">
    <xsl:param name="branch"/>
    <xsl:if test="not($branch/ancestor-or-self::branch[@export = '0' or @export = 'no' or @export = 'false'])">1</xsl:if>
  </xsl:template>

  <xsl:template name="titleOf">
    <xsl:choose>
      <xsl:when test="title"><xsl:value-of select="title[last()]"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="@title"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="branch">
    <xsl:if test="not(@export = '0' or @export = 'no' or @export = 'false')">
      <xsl:variable name="level" select="count(ancestor::branch)"/>
      <w:p>
        <w:pPr>
          <w:pStyle>
            <xsl:attribute name="w:val">
              <xsl:choose>
                <xsl:when test="$level = 0">Title</xsl:when>
                <xsl:when test="$level &gt; 9">Heading9</xsl:when>
                <xsl:otherwise>Heading<xsl:value-of select="$level"/></xsl:otherwise>
              </xsl:choose>
            </xsl:attribute>
          </w:pStyle>
        </w:pPr>
        <w:bookmarkStart w:id="!!!{generate-id()}" w:name="brt{@uid}"/>
        <w:r>
          <xsl:if test="$include_branchcomments_markers = 'YES' and comment">
            <w:rPr>
              <branchCommentMarker>
                <xsl:attribute name="title"><xsl:for-each select="comment[1]"><xsl:call-template name="commentText"/></xsl:for-each></xsl:attribute>
              </branchCommentMarker>
            </w:rPr>
          </xsl:if>
          <w:t xml:space="preserve"><xsl:call-template name="titleOf"/></w:t>
        </w:r>
        <w:bookmarkEnd w:id="!!!{generate-id()}"/>
      </w:p>
      <xsl:if test="$include_branchpicture_placeholders = 'YES' and picture">
        <branchImagePlaceHolder uid="{@uid}"/>
      </xsl:if>
      <xsl:if test="$include_textnote_placeholders = 'YES'">
        <xsl:for-each select="note"><branchNotePlaceHolder uid="{@uid}"/></xsl:for-each>
      </xsl:if>
      <xsl:variable name="target" select="concat('branch:', @uid)"/>
      <xsl:if test="$include_branchfloatingcomments_markers = 'YES'">
        <xsl:for-each select="key('floating', $target)[self::comment]">
          <floatingCommentMarker uid="{@uid}">
            <xsl:attribute name="title"><xsl:call-template name="commentText"/></xsl:attribute>
          </floatingCommentMarker>
        </xsl:for-each>
      </xsl:if>
      <xsl:if test="$include_branchfloatingpictures_markers = 'YES'">
        <xsl:for-each select="key('floating', $target)[self::picture]"><floatingPictureMarker uid="{@uid}"/></xsl:for-each>
      </xsl:if>
      <xsl:if test="$include_branchconnections = 'YES'">
        <xsl:for-each select="connection">
          <xsl:variable name="to" select="key('branch', substring-after(@target, 'branch:'))"/>
          <xsl:variable name="shown">
            <xsl:if test="$to"><xsl:call-template name="exported"><xsl:with-param name="branch" select="$to"/></xsl:call-template></xsl:if>
          </xsl:variable>
          <!-- Only to a branch of the exported tree, which is where its bookmark is. -->
          <xsl:if test="($shown = '1' and $to/ancestor-or-self::branch[not(parent::branch)]/@uid = $root/@uid) or (not($to) and link)">
            <branchConnectionMarker uid="{@uid}"/>
          </xsl:if>
        </xsl:for-each>
      </xsl:if>
      <xsl:apply-templates select="reference"/>
      <xsl:apply-templates select="branch"/>
    </xsl:if>
  </xsl:template>

  <xsl:template name="commentText">
    <xsl:choose>
      <xsl:when test="@title"><xsl:value-of select="@title"/></xsl:when>
      <xsl:when test="title"><xsl:value-of select="title[last()]"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="normalize-space(text())"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="link">
    <xsl:param name="prefix"/>
    <hyperlinkPlaceholder uid="{@uid}" target="{@target}" name_prefix="{$prefix}">
      <xsl:attribute name="title"><xsl:call-template name="titleOf"/></xsl:attribute>
    </hyperlinkPlaceholder>
  </xsl:template>

  <xsl:template match="reference[@export = '0' or @export = 'no' or @export = 'false']"/>

  <xsl:template match="reference">
    <xsl:choose>
      <xsl:when test="@showAsButton = '1' or @showAsButton = 'yes' or @showAsButton = 'true'">
        <xsl:if test="$include_attached_button_as_hypelink = 'YES'">
          <xsl:call-template name="link"><xsl:with-param name="prefix" select="'btn_at_'"/></xsl:call-template>
        </xsl:if>
      </xsl:when>
      <xsl:when test="@type = 'text'">
        <xsl:if test="$include_attached_text_as_hypelink = 'YES'">
          <xsl:call-template name="link"><xsl:with-param name="prefix" select="'hlnk_at_'"/></xsl:call-template>
        </xsl:if>
      </xsl:when>
      <xsl:when test="@type = 'flash'">
        <xsl:if test="$include_attached_flash_as_hypelink = 'YES'">
          <xsl:call-template name="link"><xsl:with-param name="prefix" select="'hlnk_at_'"/></xsl:call-template>
        </xsl:if>
      </xsl:when>
      <xsl:when test="@type = 'video'">
        <xsl:if test="$include_attached_video_as_hypelink = 'YES'">
          <xsl:call-template name="link"><xsl:with-param name="prefix" select="'hlnk_at_'"/></xsl:call-template>
        </xsl:if>
      </xsl:when>
      <xsl:when test="@type = 'sound'">
        <xsl:if test="$include_attached_sound_as_hypelink = 'YES'">
          <xsl:call-template name="link"><xsl:with-param name="prefix" select="'hlnk_at_'"/></xsl:call-template>
        </xsl:if>
      </xsl:when>
      <xsl:when test="@type = 'picture'">
        <xsl:if test="$include_attached_image_as_hypelink = 'YES'">
          <xsl:call-template name="link"><xsl:with-param name="prefix" select="'hlnk_at_'"/></xsl:call-template>
        </xsl:if>
        <xsl:if test="$include_attached_image_in_document = 'YES'">
          <attachedImagePlaceholder uid="{@uid}"/>
        </xsl:if>
      </xsl:when>
      <xsl:otherwise>
        <xsl:if test="$include_attached_hypelink = 'YES' and @target">
          <xsl:call-template name="link"><xsl:with-param name="prefix" select="'hlnk_at_'"/></xsl:call-template>
        </xsl:if>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
