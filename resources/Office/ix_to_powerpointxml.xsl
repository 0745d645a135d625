<?xml version="1.0" encoding="UTF-8"?>
<!--
  The slides of a presentation from the XML of a map (the "document" element of the map's
  contents), one root branch down. The exporter adds each slide to the package and fills in
  its footer, pictures, links and notes; the PowerPoint import reads back the names written
  here.

  Contract of the result (for the exporter and the PowerPoint import):
  - The root element's children are "p:sld" elements, one per branch in pre-order from the
    branch whose uid is branch_to_export_uid; the branches are walked by iteration, so the
    depth of a map never limits the sheet. The exporter leaves out branches excluded from
    export (their "export" 0, no or false, or such a branch above them).
  - "p:cSld/@name" is "[uid]" of the branch.
  - The first shape is the title placeholder, the branch's title in its first paragraph.
  - When the branch has sub-branches that are not excluded themselves, a body placeholder of
    index 1 named "_IX_BulletList_" holds their titles, one paragraph each.
  - "slideFooterPlaceholder" stands last in the shape tree, for the exporter's footer items.
  - include_empty_branches 'NO' leaves out slides of branches below the root with no
    sub-branch, picture, reference or comment; include_textnote_placeholders 'YES' keeps
    those with text notes. The exporter writes the notes; the sheet never does.
  - No white-space text nodes.
  - part makes a part of the slides, in the same order as all of them, so that an exporter
    can write one part while the next is made: 'ROOT' the root's slide alone; 'SUB_BRANCHES'
    the slides of the root's sub-branches from position first_sub_branch to last_sub_branch
    (among all its sub-branches, from 1) and of the branches below them; 'WALK_RANGE' the
    slides of branches first_in_walk to last_in_walk (from 1, 0 for the last: to the end) of
    the pre-order walk from the root's sub-branch at position first_sub_branch; any other
    value every slide.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"
    xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main">
  <xsl:output method="xml" encoding="UTF-8" indent="no"/>
  <xsl:strip-space elements="*"/>

  <xsl:param name="include_empty_branches" select="'NO'"/>
  <xsl:param name="include_textnote_placeholders" select="'NO'"/>
  <xsl:param name="branch_to_export_uid" select="''"/>
  <xsl:param name="part" select="''"/>
  <xsl:param name="first_sub_branch" select="'0'"/>
  <xsl:param name="last_sub_branch" select="'0'"/>
  <xsl:param name="first_in_walk" select="'0'"/>
  <xsl:param name="last_in_walk" select="'0'"/>

  <xsl:variable name="root" select="/document/branch[@uid = $branch_to_export_uid][1]"/>

  <xsl:template match="/">
    <slides>
      <xsl:choose>
        <xsl:when test="$part = 'ROOT'">
          <xsl:for-each select="$root"><xsl:call-template name="slide"/></xsl:for-each>
        </xsl:when>
        <xsl:when test="$part = 'SUB_BRANCHES'">
          <!-- One walk per sub-branch: a walk from all of them at once would merge their sets. -->
          <xsl:for-each select="$root/branch[position() &gt;= number($first_sub_branch)
                                             and position() &lt;= number($last_sub_branch)]">
            <xsl:for-each select="descendant-or-self::branch"><xsl:call-template name="includedSlide"/></xsl:for-each>
          </xsl:for-each>
        </xsl:when>
        <xsl:when test="$part = 'WALK_RANGE'">
          <xsl:for-each select="$root/branch[position() = number($first_sub_branch)]/descendant-or-self::branch[
                                  position() &gt;= number($first_in_walk)
                                  and ($last_in_walk = '0' or position() &lt;= number($last_in_walk))]">
            <xsl:call-template name="includedSlide"/>
          </xsl:for-each>
        </xsl:when>
        <xsl:otherwise>
          <xsl:for-each select="$root/descendant-or-self::branch"><xsl:call-template name="includedSlide"/></xsl:for-each>
        </xsl:otherwise>
      </xsl:choose>
    </slides>
  </xsl:template>

  <xsl:template name="includedSlide">
    <xsl:if test="count(. | $root) = 1 or $include_empty_branches = 'YES' or branch or picture or reference or comment
                  or ($include_textnote_placeholders = 'YES' and note)">
      <xsl:call-template name="slide"/>
    </xsl:if>
  </xsl:template>

  <xsl:template name="titleOf">
    <xsl:choose>
      <xsl:when test="title"><xsl:value-of select="title[last()]"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="@title"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="slide">
    <xsl:variable name="children" select="branch[not(@export = '0' or @export = 'no' or @export = 'false')]"/>
    <p:sld>
      <p:cSld name="[{@uid}]">
        <p:spTree>
          <p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>
          <p:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/><a:chOff x="0" y="0"/><a:chExt cx="0" cy="0"/></a:xfrm></p:grpSpPr>
          <p:sp>
            <p:nvSpPr><p:cNvPr id="2" name="Title 1"/><p:cNvSpPr><a:spLocks noGrp="1"/></p:cNvSpPr><p:nvPr><p:ph type="title"/></p:nvPr></p:nvSpPr>
            <p:spPr/>
            <p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang="en-US"/><a:t><xsl:call-template name="titleOf"/></a:t></a:r></a:p></p:txBody>
          </p:sp>
          <xsl:if test="$children">
            <p:sp>
              <p:nvSpPr><p:cNvPr id="3" name="_IX_BulletList_"/><p:cNvSpPr><a:spLocks noGrp="1"/></p:cNvSpPr><p:nvPr><p:ph type="body" idx="1"/></p:nvPr></p:nvSpPr>
              <p:spPr/>
              <p:txBody>
                <a:bodyPr><a:normAutofit/></a:bodyPr><a:lstStyle/>
                <xsl:for-each select="$children">
                  <a:p><a:r><a:rPr lang="en-US"/><a:t><xsl:call-template name="titleOf"/></a:t></a:r></a:p>
                </xsl:for-each>
              </p:txBody>
            </p:sp>
          </xsl:if>
          <slideFooterPlaceholder/>
        </p:spTree>
      </p:cSld>
      <p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>
    </p:sld>
  </xsl:template>
</xsl:stylesheet>
